#pragma once
#include <QString>

class QWidget;

// Every message the program shows goes through here, so the three kinds stay
// consistent and tests can answer them (see setResponder).
//  - plain:  text and OK under the application's title;
//  - box:    an explicit title and icon, owned by a window;
//  - dialog: the toolkit's message dialog with its standard title and named buttons.
class Messages
{
public:
    enum class Kind { Plain, Box, Dialog };
    enum class Icon { None, Information, Warning, Error, Question };
    // Reread and Overwrite answer a save that found the record changed by
    // another workstation: "重新读取" and "仍然保存". Continue: "继续".
    enum Button { Ok = 0x1, Cancel = 0x2, Yes = 0x4, No = 0x8, Reread = 0x10, Overwrite = 0x20, Continue = 0x40 };

    struct Shown {
        Kind kind;
        QString title;
        QString text;
        Icon icon;
        int buttons;
    };

    // Answers messages instead of showing them (tests). The answer is the
    // Button pressed.
    class Responder
    {
    public:
        virtual ~Responder() = default;
        virtual int respond(const Shown &message) = 0;
    };

    static void plain(const QString &text, QWidget *owner = nullptr);
    static int box(QWidget *owner, const QString &text, const QString &title, Icon icon, int buttons = Ok);
    static int dialog(const QString &text, Icon icon, int buttons = Ok, QWidget *owner = nullptr);
    // The default report of an error the operation did not expect (a database
    // error): the error text under the application's title.
    static void error(const QString &text, QWidget *owner = nullptr);

    static void setResponder(Responder *responder);
    static QString applicationTitle();

private:
    static int show(QWidget *owner, const Shown &message);
};
