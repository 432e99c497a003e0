#pragma once
#include <QEvent>
#include <QObject>
#include <QWidget>
#include <functional>

// Runs a window's set-up once, when it is first shown (the window's
// FormShow): after the constructor, so the opener's settings (IsAdd, a key,
// a page) are in place, and before the window is painted.
class FirstShow : public QObject
{
public:
    FirstShow(QWidget *window, std::function<void()> onFirstShow)
        : QObject(window), m_onFirstShow(std::move(onFirstShow))
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show && watched == parent()) {
            watched->removeEventFilter(this);
            m_onFirstShow();
        }
        return false;
    }

private:
    std::function<void()> m_onFirstShow;
};
