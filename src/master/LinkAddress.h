#pragma once
// What the address card's WWW and e-mail buttons may hand to the desktop. The desktop opens
// whatever a link names, and a card is shared by every station: a "file://" link to a program
// on a shared drive would run it. So the WWW button opens only web pages and the e-mail button
// only a new message.

#include <QUrl>
#include <optional>

namespace tvx::master {

// The web page that `typed` names: "http://" or "https://" with a host; a text without a
// scheme ("www.firma.cz") is taken as http. nullopt for any other scheme, a malformed text, or
// a name and password before the host (an e-mail address typed into the WWW field).
std::optional<QUrl> webLink(const QString& typed);

// A new message to the address `typed` ("jan@firma.cz", also written with "mailto:").
// nullopt when the text is not one plain address.
std::optional<QUrl> mailLink(const QString& typed);

} // namespace tvx::master
