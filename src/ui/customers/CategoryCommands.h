#pragma once
#include <QVariant>

// The command of the category tree dialog (Goods_Category). Without an
// argument it opens the goods categories to maintain them; with a window as
// its argument it opens them to pick one, and the picked category's name and
// code go to that window's setCategory(name, code).
namespace CategoryCommands {
void goodsCategories(const QVariant &arg);   // Goods_Category
}
