#pragma once
// Formatted text kept in a record's text field: a note or an appendix written with the
// formatting tools is stored as compact markup (<b>, <i>, <u>, <span style="font-size:Npt">,
// <br> and the entities &lt; &gt; &amp; &quot;). A text without any of it is plain text of an
// older record and is shown and printed as it is.
//
// The text box whose picture is RichPicture is edited with the tools on the real widgets;
// its value is this markup.

#include <QString>

namespace tvx::win {

// The picture that asks for formatted text on a text box.
inline constexpr const char16_t* RichPicture = u"@RICH";

// True when `text` holds the markup of formatted text (a tag or an entity of it).
bool isRichMarkup(const QString& text);

// The text as the reader sees it: markup turned back into plain text, line breaks as "\n";
// a plain text is given back unchanged.
QString richPlainText(const QString& text);

// The characters of `text` that a record's text field cannot keep, each once (a record keeps
// Windows-1250: they would come back as "?"); empty when every one can be kept.
QString unstorableCharacters(const QString& text);

} // namespace tvx::win
