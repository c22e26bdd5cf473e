#pragma once
// How entries turn stored values into shown text and typed text back into stored values.
// The window runtime calls these on the procedure's thread. The built-in codec is the
// program's picture language (runtime/values/Picture.h); Runtime::setPictures replaces it.

#include <QString>
#include <functional>
#include <optional>

namespace tvx::win {

struct PictureCodec {
    // Shown text of a stored value.
    std::function<QString(const QString& picture, const QString& stored)> format;
    // Stored value of a typed text, or nullopt when the text does not fit the picture.
    std::function<std::optional<QString>(const QString& picture, const QString& typed)> parse;
    // Why parse refuses a typed text, in words that follow the quoted text in a message
    // ("není číslo."); empty when it does not or cannot say. May be empty (no reasons).
    std::function<QString(const QString& picture, const QString& typed)> refusal;
    // Set by builtIn(): the pictures are the program's own, so a list may format a number from
    // its value through the compiled picture (Picture::cached) without the text in between.
    bool ownPictures = false;

    static PictureCodec builtIn();
};

} // namespace tvx::win
