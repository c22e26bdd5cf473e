#pragma once
// A multi-line text with character formatting on the real widgets: a row of tools (font size,
// bold, italic, underline) above the text. Its value is the text as compact markup (see
// runtime/window/RichText.h), so that a note of a record holds its formatting in a short text
// field.

#include "runtime/window/RichText.h"

#include <QString>
#include <QStringList>
#include <QWidget>

class QComboBox;
class QTextEdit;
class QToolButton;

namespace tvx::win {

class QtRichText : public QWidget {
    Q_OBJECT
public:
    // The picture that asks for formatted text: a multi-line text whose description has it
    // (a text box whose picture is set to it) is shown with the tools, its value is markup.
    static constexpr const char16_t* Picture = RichPicture;

    // `tips` names the bold, italic and underline tools as the window wants them; without
    // them they are "Tučně", "Kurzíva" and "Podtržené".
    QtRichText(const QString& title, QWidget* parent, const QStringList& tips = {});

    QTextEdit* editor() const { return Edit_; }
    // The text as markup; a value without markup shows as plain text.
    QString value() const;
    void setValue(const QString& value);
    void setReadOnly(bool on);

private:
    void follow(); // the tools show the format at the cursor

    QTextEdit* Edit_;
    QComboBox* Size_;
    QToolButton* Bold_;
    QToolButton* Italic_;
    QToolButton* Underline_;
};

} // namespace tvx::win
