/*
 * Turns the text typed into a card's WWW or e-mail field into a URL the desktop may open, or
 * nullopt when the text is not a plain web page or a single address.
 */
#include "master/LinkAddress.h"

#include <QRegularExpression>

namespace tvx::master {

std::optional<QUrl> webLink(const QString& typed)
{
    const QString text = typed.trimmed();
    const QUrl url(text.contains(u"://") ? text : QStringLiteral("http://") + text,
                   QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != u"http" && scheme != u"https") || url.host().isEmpty() ||
        !url.userInfo().isEmpty())
        return std::nullopt;
    return url;
}

std::optional<QUrl> mailLink(const QString& typed)
{
    // Exactly one @, with no blanks, colons, slashes, backslashes, "?" or "&" on either side, so
    // the text cannot add a second address or message headers.
    static const QRegularExpression address(QStringLiteral("^[^\\s@:/\\\\?&]+@[^\\s@:/\\\\?&]+$"));
    QString text = typed.trimmed();
    if (text.startsWith(u"mailto:", Qt::CaseInsensitive))
        text = text.mid(7);
    if (!address.match(text).hasMatch())
        return std::nullopt;
    const QUrl url(QStringLiteral("mailto:") + text, QUrl::StrictMode);
    if (!url.isValid() || url.scheme() != u"mailto")
        return std::nullopt;
    return url;
}

} // namespace tvx::master
