#pragma once
// Numbered messages of the data-access layer and their packed group format.
//
// A message group travels as one byte block so that a module can add its own messages (or
// replace built-in ones) in one call:
//   USHORT count, then per entry: USHORT id, BYTE level, BYTE title length, title bytes,
//   BYTE text length, text bytes.
// Numbers are little endian; texts are Windows-1250, so a title or text holds at most 255
// bytes. In a text a vertical bar starts a new line of the shown message.

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace tvx {

// One message as written in the program's source (UTF-8).
struct MessageDef {
    std::uint16_t id = 0;
    std::uint8_t level = 0; // result level the message is taken with (see ErrorManager.h)
    const char* title = "";
    const char* text = "";
};

// One entry of the message table as the error manager keeps it.
struct MessageEntry {
    std::uint16_t Id = 0;
    QString Message;           // text with placeholders ("%File", "%ErrorText", ...)
    QString Title;             // caption of the message box
    std::uint8_t Fatality = 0; // level
    QString Category;          // empty for the built-in messages
};

// Packs `defs` in the group format. Returns nullopt when there are more than 65535 entries or a
// title or text does not fit 255 bytes in Windows-1250; characters without a Windows-1250 code
// become '?'.
std::optional<QByteArray> PackMessages(std::span<const MessageDef> defs);

// Unpacks a group in stored order with empty categories. Returns nullopt when the block is
// truncated or has bytes after its last entry; nothing partial is returned.
std::optional<std::vector<MessageEntry>> UnpackMessages(const QByteArray& block);

// The built-in messages of the data-access layer (ids 1 to 53), unpacked form.
std::span<const MessageDef> BuiltInMessageDefs();

// The built-in messages packed; built once, safe to call from any thread.
const QByteArray& BuiltInMessages();

} // namespace tvx
