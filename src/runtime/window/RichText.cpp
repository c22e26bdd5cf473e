/*
 * Recognises the stored formatting markup, turns it back into plain text and finds the characters
 * that Windows-1250 cannot hold. One shared pattern matches each tag or entity of the markup.
 * isRichMarkup looks for a single match. richPlainText walks every match, copies the text between
 * matches and replaces only <br> and the four entities, so the formatting tags themselves vanish.
 */
#include "runtime/window/RichText.h"

#include "runtime/values/Cp1250.h"

#include <QRegularExpression>

namespace tvx::win {

namespace {

const QRegularExpression& markupPart()
{
    // Built once on first use. Any tag outside this set, such as <p> or a span with another style,
    // is not markup here and stays in the result as it is.
    static const QRegularExpression part(
        QStringLiteral("<(/?[biu]|br|span style=\"font-size:\\d+pt\"|/span)>|&(lt|gt|amp|quot);"));
    return part;
}

} // namespace

bool isRichMarkup(const QString& text)
{
    return markupPart().match(text).hasMatch();
}

QString richPlainText(const QString& text)
{
    if (!isRichMarkup(text))
        return text;
    QString plain;
    qsizetype from = 0;
    for (auto it = markupPart().globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        plain += QStringView(text).mid(from, m.capturedStart() - from);
        from = m.capturedEnd();
        const QStringView part = m.capturedView();
        if (part == u"<br>")
            plain += u'\n';
        else if (part == u"&lt;")
            plain += u'<';
        else if (part == u"&gt;")
            plain += u'>';
        else if (part == u"&amp;")
            plain += u'&';
        else if (part == u"&quot;")
            plain += u'"';
    }
    plain += QStringView(text).mid(from);
    return plain;
}

QString unstorableCharacters(const QString& text)
{
    QString lost;
    // If the whole text survives a round trip through the code page, nothing is lost. Otherwise
    // each character is tested on its own and added to the result only once.
    if (cp1250::toUnicode(cp1250::fromUnicode(text)) == text)
        return lost;
    for (QChar c : text)
        if (cp1250::toUnicode(cp1250::fromUnicode(QString(c))) != QString(c) && !lost.contains(c))
            lost += c;
    return lost;
}

} // namespace tvx::win
