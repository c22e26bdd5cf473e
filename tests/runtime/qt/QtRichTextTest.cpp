// The formatted text on the real widgets: its value is compact markup that comes back as it
// went in and reads back as the text the user saw, a plain note stays plain, and the tools
// format the selected text.
#include "runtime/qt/QtRichText.h"

#include <QApplication>
#include <QTextCursor>
#include <QTextEdit>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

class RichTextTest : public ::testing::Test {
protected:
    int argc = 1;
    char name[9] = "qt_tests";
    char* argv[2] = {name, nullptr};
    QApplication app{argc, argv};
};

TEST_F(RichTextTest, MarkupAndPlainNotesComeBackAsTheyWent)
{
    struct Case {
        const char* stored;
        const char* value; // what the text gives back
        const char* plain; // what the user sees
    };
    const Case cases[] = {
        {"<b>Tučně</b> a <i>kurzíva</i><br><span style=\"font-size:14pt\"><u>velké</u></span>",
         "<b>Tučně</b> a <i>kurzíva</i><br><span style=\"font-size:14pt\"><u>velké</u></span>",
         "Tučně a kurzíva\nvelké"},
        // A plain note of an older card: shown as it is, kept as markup from then on.
        {"První řádek\nx < 3", "První řádek<br>x &lt; 3", "První řádek\nx < 3"},
        {"Novák & \"syn\"", "Novák &amp; &quot;syn&quot;", "Novák & \"syn\""},
        {"", "", ""},
    };
    tvx::win::QtRichText text(QStringLiteral("Poznámka:"), nullptr);
    for (const Case& c : cases) {
        text.setValue(QString::fromUtf8(c.stored));
        EXPECT_EQ(text.editor()->toPlainText(), QString::fromUtf8(c.plain)) << c.stored;
        EXPECT_EQ(text.value(), QString::fromUtf8(c.value)) << c.stored;
        // What a print of the stored text shows is what the user saw.
        EXPECT_EQ(tvx::win::richPlainText(text.value()), QString::fromUtf8(c.plain)) << c.stored;
        text.setValue(text.value());
        EXPECT_EQ(text.value(), QString::fromUtf8(c.value)) << "again: " << c.stored;
    }
}

TEST_F(RichTextTest, TheToolsFormatTheSelectedText)
{
    // A window may name the tools its own way.
    tvx::win::QtRichText text(
        QStringLiteral("Dodatek:"), nullptr,
        {QStringLiteral("Tučně"), QStringLiteral("Kurzíva"), QStringLiteral("Podtržený")});
    text.setValue(QStringLiteral("jedna dvě"));
    QTextCursor c = text.editor()->textCursor();
    c.setPosition(0);
    c.setPosition(5, QTextCursor::KeepAnchor);
    text.editor()->setTextCursor(c);
    for (QToolButton* b : text.findChildren<QToolButton*>())
        if (b->toolTip() == QStringLiteral("Tučně") || b->toolTip() == QStringLiteral("Podtržený"))
            b->click();
    EXPECT_EQ(text.value(), QStringLiteral("<b><u>jedna</u></b> dvě"));
    EXPECT_TRUE(text.editor()->document()->isModified());
}

} // namespace
