#pragma once
#include "core/base/Money.h"

#include <QString>
#include <optional>

// Amounts in Chinese capital figures, as money is written on printed bills.
//
// CapitalAmount writes every place from the highest digit down to 分 with its
// unit, zeros included (200 -> 贰佰零拾零元零角零分). BillCapitalAmount is the
// form a customer reads on a sales bill: runs of zeros read once, empty
// groups dropped, 整 only when there are no 角 and 分 (200 -> 贰佰元整,
// 1001.01 -> 壹仟零壹元零壹分).
//
// Both round to 分 (half away from zero), write a negative amount with a
// leading "-", and refuse amounts of 10^12 or more, which have more places than
// the units 分 to 仟亿 can name: they return nothing and give the reason in
// *error.
std::optional<QString> CapitalAmount(Money amount, QString *error = nullptr);
std::optional<QString> BillCapitalAmount(Money amount, QString *error = nullptr);
