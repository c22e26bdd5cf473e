#pragma once
// The required-field check of update forms: refuses to save while a field that the window
// description marks as required is empty, and tells the user with one message.
//
// A form makes one instance, calls Init when its window opens, TakeAccepted after every
// accepted control, and Check when OK is pressed, before the save.
//
// The message names the empty fields by their labels after the form's text ("Nebyly
// vyplněny všechny požadované údaje: Název, Město."); a text with @PROMPT gets the first
// field's label in its place instead.
//
// Empty: a field whose picture is a number or a date ("@N…", "@D…") when its value is 0;
// any other field when its text is blank. A multi-line text holding only spaces and line
// breaks counts as empty and is cleared.

#include "runtime/window/Window.h"

#include <QString>
#include <QStringList>
#include <map>

namespace tvx::ui {

class ReqFldClass {
public:
    // Collects the required data-entry controls of `desc` (entry, text, spin, combo, drop
    // list, list) with the prompt before each ("&" and ":" removed). `title` and `text` are the
    // message shown for an empty field. Any earlier set-up is replaced.
    void Init(const win::WindowDesc& desc, const QString& title, const QString& text,
              bool flag = true);
    // A custom message for one control ("&" and ":" removed from the texts). Before Init it
    // shows "ReqFldClass not initialized." titled "Error" and changes nothing.
    void SetField(int control, const QString& title, const QString& text);
    // After `control` of `w` was accepted: when it is a required control and empty, the focus
    // goes back to it and the message is shown. Returns true when it was empty.
    bool TakeAccepted(win::Window& w, int control);
    // Marks a required control as visited (no visible effect).
    void TakeSelected(int control);
    // Tests the required controls in id order, skipping hidden and read-only ones and, unless
    // `all`, disabled ones. The first empty control is selected, one message naming every
    // empty one shown and the first one's id returned; 0 when none is empty.
    int Check(win::Window& w, bool all = false);
    // Frees the lists.
    void Kill();

    bool Initialised() const { return Inited_; }

private:
    struct Entry {
        QString Prompt;
        QString Picture;
        bool Text = false; // multi-line text
        bool Visited = false;
    };
    struct Custom {
        QString Title;
        QString Text;
    };

    bool Empty(win::Window& w, int control, const Entry& e) const;
    // The message for `control` (its own or the form's) naming the fields in `labels`.
    void Show(int control, const QStringList& labels) const;
    static QString Label(const win::Window& w, int control, const Entry& e);

    bool Inited_ = false;
    bool Flag_ = true;
    QString Title_;
    QString Text_;
    std::map<int, Entry> Fields_;
    std::map<int, Custom> Custom_;
};

} // namespace tvx::ui
