/*
 * Wraps a QTextEdit in a titled group with a row of formatting tools. Clicking a tool merges a
 * character format at the cursor, and follow() sets the tools back to the format under the cursor
 * whenever it changes. value() walks the document's blocks and fragments into compact markup:
 * font-size spans, b, i and u tags, and <br> between lines. setValue() loads such markup as HTML
 * and anything else as plain text. Formatting through the tools marks the document modified, while
 * setValue() clears that flag, so only the user's changes count.
 */
#include "runtime/qt/QtRichText.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace tvx::win {

namespace {

// follow() finds the size by its text. A size not in this list gives index −1 and leaves the combo
// blank.
const int Sizes[] = {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72};

QString escaped(const QString& text)
{
    QString out = text.toHtmlEscaped();
    // A line break inside a paragraph (Shift+Enter) becomes <br>, the same as a break between
    // blocks.
    out.replace(QChar::LineSeparator, QStringLiteral("<br>"));
    return out;
}

// One run of text in its format: the size (0: the editor's own) around bold, italic and
// underline, each tag only where the run has it.
QString run(const QString& text, const QTextCharFormat& f)
{
    QString open, close;
    // An unset size reads as 0, hence the two checks. Fractional sizes are truncated, so 10.5
    // becomes 10.
    const int size = int(f.fontPointSize());
    if (f.hasProperty(QTextFormat::FontPointSize) && size > 0) {
        open += QStringLiteral("<span style=\"font-size:%1pt\">").arg(size);
        // Closing tags are prepended so they nest in reverse order: bold italic 14 pt "Ahoj" gives
        // <span style="font-size:14pt"><b><i>Ahoj</i></b></span>.
        close.prepend(QStringLiteral("</span>"));
    }
    const auto tag = [&](bool on, const char* name) {
        if (!on)
            return;
        open += u'<' + QLatin1String(name) + u'>';
        close.prepend(QStringLiteral("</") + QLatin1String(name) + u'>');
    };
    // Only weights from Bold upward count as bold; DemiBold does not.
    tag(f.fontWeight() >= QFont::Bold, "b");
    tag(f.fontItalic(), "i");
    tag(f.fontUnderline(), "u");
    return open + escaped(text) + close;
}

} // namespace

QtRichText::QtRichText(const QString& title, QWidget* parent, const QStringList& tips)
    : QWidget(parent)
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* box = new QGroupBox(title, this);
    outer->addWidget(box);
    auto* column = new QVBoxLayout(box);
    auto* tools = new QHBoxLayout;
    column->addLayout(tools);
    Size_ = new QComboBox(box);
    for (int s : Sizes)
        Size_->addItem(QString::number(s));
    Size_->setToolTip(QStringLiteral("Velikost písma"));
    Size_->setFocusPolicy(Qt::NoFocus);
    tools->addWidget(Size_);
    const auto tool = [&](const QString& text, const QString& tip) {
        auto* b = new QToolButton(box);
        b->setText(text);
        b->setToolTip(tip);
        b->setCheckable(true);
        b->setFocusPolicy(Qt::NoFocus); // the text keeps the focus while it is formatted
        tools->addWidget(b);
        return b;
    };
    Bold_ = tool(QStringLiteral("B"), tips.value(0, QStringLiteral("Tučně")));
    Italic_ = tool(QStringLiteral("I"), tips.value(1, QStringLiteral("Kurzíva")));
    Underline_ = tool(QStringLiteral("U"), tips.value(2, QStringLiteral("Podtržené")));
    // Each tool's caption is drawn in the style it applies.
    QFont look = Bold_->font();
    look.setBold(true);
    Bold_->setFont(look);
    look = Italic_->font();
    look.setItalic(true);
    Italic_->setFont(look);
    look = Underline_->font();
    look.setUnderline(true);
    Underline_->setFont(look);
    tools->addStretch(1);
    Edit_ = new QTextEdit(box);
    Edit_->setAcceptRichText(true);
    column->addWidget(Edit_);
    // Focusing this widget puts the focus in the text.
    setFocusProxy(Edit_);

    const auto apply = [this](const QTextCharFormat& format) {
        Edit_->mergeCurrentCharFormat(format);
        // Marking the document modified makes a change of format count even when no text was
        // selected.
        Edit_->document()->setModified(true);
    };
    connect(Bold_, &QToolButton::clicked, this, [apply](bool on) {
        QTextCharFormat f;
        f.setFontWeight(on ? QFont::Bold : QFont::Normal);
        apply(f);
    });
    connect(Italic_, &QToolButton::clicked, this, [apply](bool on) {
        QTextCharFormat f;
        f.setFontItalic(on);
        apply(f);
    });
    connect(Underline_, &QToolButton::clicked, this, [apply](bool on) {
        QTextCharFormat f;
        f.setFontUnderline(on);
        apply(f);
    });
    // activated and clicked fire only on the user's action, not when follow() sets the tools, so
    // syncing the tools never applies a format again.
    connect(Size_, &QComboBox::activated, this, [this, apply](int i) {
        QTextCharFormat f;
        // The combo's items were added in the order of Sizes, so i indexes that array directly.
        f.setFontPointSize(Sizes[i]);
        apply(f);
    });
    connect(Edit_, &QTextEdit::currentCharFormatChanged, this, [this] { follow(); });
    // This first call sets the tools to the empty editor's format.
    follow();
}

void QtRichText::follow()
{
    const QTextCharFormat f = Edit_->currentCharFormat();
    Bold_->setChecked(f.fontWeight() >= QFont::Bold);
    Italic_->setChecked(f.fontItalic());
    Underline_->setChecked(f.fontUnderline());
    // Without an explicit size, the editor's own font size is shown.
    const int size = f.hasProperty(QTextFormat::FontPointSize) ? int(f.fontPointSize())
                                                               : Edit_->font().pointSize();
    const int i = Size_->findText(QString::number(size));
    Size_->setCurrentIndex(i);
}

QString QtRichText::value() const
{
    QStringList lines;
    for (QTextBlock b = Edit_->document()->begin(); b.isValid(); b = b.next()) {
        QString line;
        // Each fragment is a run of text in one format, so each becomes one run() of tags.
        for (auto it = b.begin(); !it.atEnd(); ++it)
            if (const QTextFragment frag = it.fragment(); frag.isValid())
                line += run(frag.text(), frag.charFormat());
        lines.append(line);
    }
    // Trailing empty lines carry nothing.
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines.join(QStringLiteral("<br>"));
}

void QtRichText::setValue(const QString& value)
{
    // A text without this markup (an older plain note) is shown as it is, line breaks and
    // angle brackets included.
    if (isRichMarkup(value))
        Edit_->setHtml(value);
    else
        Edit_->setPlainText(value);
    // Loading a value is not itself an edit to report.
    Edit_->document()->setModified(false);
}

void QtRichText::setReadOnly(bool on)
{
    Edit_->setReadOnly(on);
    // The tools are disabled together with the text, so a read-only note cannot be reformatted.
    for (QWidget* w : std::initializer_list<QWidget*>{Size_, Bold_, Italic_, Underline_})
        w->setEnabled(!on);
}

} // namespace tvx::win
