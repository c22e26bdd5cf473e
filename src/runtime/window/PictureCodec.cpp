#include "runtime/window/PictureCodec.h"

#include "runtime/values/Picture.h"

namespace tvx::win {

namespace {

// "1 znak", "2 znaky", "5 znaků": the noun's form after the number.
QString counted(int n, const char* one, const char* few, const char* many)
{
    const char* form = n == 1 ? one : (n >= 2 && n <= 4 ? few : many);
    return QString::number(n) + u' ' + QString::fromUtf8(form);
}

QString reason(const Picture& p, Picture::Refusal r)
{
    using R = Picture::Refusal;
    switch (r) {
    case R::None:
        return {};
    case R::NotNumber:
        return QStringLiteral("není číslo.");
    case R::NotWhole:
        return QStringLiteral("není celé číslo.");
    case R::TooManyPlaces:
        return QStringLiteral("má víc desetinných míst, než pole připouští (nejvýše %1).")
            .arg(p.places());
    case R::Negative:
        return QStringLiteral("je záporné číslo; pole připouští jen nulu a kladná čísla.");
    case R::TooLarge:
        return QStringLiteral("má víc číslic, než pole pojme.");
    case R::NotDate:
        return QStringLiteral("není platné datum.");
    case R::NotTime:
        return QStringLiteral("není platný čas.");
    case R::TooLong:
        return QStringLiteral("je delší než ") + counted(p.width(), "znak", "znaky", "znaků") +
               u'.';
    }
    return {};
}

} // namespace

// Entries use the program's picture language. Stored values are plain texts: numbers, day
// numbers and time values in their decimal form, texts as they are. An unknown picture
// passes values through unchanged. A typed negative number in a picture without a sign is
// refused (the picture is meant for values that are never negative).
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
        if (!value || (value->sign() < 0 && !p->allowsNegative()))
            return std::nullopt;
        return QString::fromStdString(value->toString());
    };
    c.refusal = [](const QString& pic, const QString& typed) -> QString {
        const Picture* p = Picture::cached(pic);
        return p ? reason(*p, p->refusal(typed)) : QString();
    };
    c.ownPictures = true;
    return c;
}

} // namespace tvx::win
