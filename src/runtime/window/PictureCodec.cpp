#include "runtime/window/PictureCodec.h"

#include "runtime/values/Picture.h"

namespace tvx::win {

// Entries use the program's picture language. Stored values are plain texts: numbers, day
// numbers and time values in their decimal form, texts as they are. An unknown picture
// passes values through unchanged.
PictureCodec PictureCodec::builtIn()
{
    PictureCodec c;
    // Lists format the same few pictures for every cell: each is compiled once.
    c.format = [](const QString& pic, const QString& stored) -> QString {
        const Picture* p = Picture::shown(pic);
        return p ? p->format(stored) : stored;
    };
    c.parse = [](const QString& pic, const QString& typed) -> std::optional<QString> {
        const Picture* p = Picture::shown(pic);
        if (!p)
            return typed;
        if (!p->isNumeric())
            return p->parseText(typed);
        const auto value = p->parse(typed);
        if (!value)
            return std::nullopt;
        return QString::fromStdString(value->toString());
    };
    c.ownPictures = true;
    return c;
}

} // namespace tvx::win
