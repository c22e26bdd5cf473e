/*
 * Holds the built-in message definitions and converts message lists to and from one packed binary
 * block. The block starts with a 16-bit little-endian count; each message follows as a 16-bit id,
 * one level byte, then title and text, each a length byte followed by that many Windows-1250
 * bytes. PackMessages writes this layout with putU16 and putText; UnpackMessages reads it back
 * through the bounds-checked Reader and rejects short or overlong blocks. BuiltInMessages packs
 * the built-in table once, on first call.
 */
#include "data/MessageTable.h"

#include "runtime/values/Cp1250.h"

#include <array>

namespace tvx {

namespace {

// The built-in messages. The texts are the program's own wording (other modules and the users'
// habits rely on them), with plain spelling mistakes mended.
// clang-format off
constexpr std::array kBuiltIn = std::to_array<MessageDef>({
    {1, 5, "Chyba při čtení souboru",
     "Vznikla chyba při čtení záznamu ze souboru: %File.|Otevřené okno bude zavřeno."},
    {2, 5, "Přístup odmítnut!",
     "Nemohu provést zápis do souboru %File. |Otevírám pouze pro čtení."},
    {3, 1, "Záznam byl přidán",
     "Záznam byl uložen do souboru.|Chcete přidat další záznam?"},
    {4, 5, "Vložení záznamu",
     "Vznikla chyba během vkládání / uložení záznamu do souboru: %File."},
    {5, 5, "Přidat nový záznam?",
     "Záznam nebyl nalezen. Chcete přidat nový?"},
    {6, 5, "Chyba v přístupu k souboru!",
     "Nepodařilo se uzavřít soubor %File."},
    {7, 5, "Záznam nebyl aktualizován",
     "Záznam byl již změněn některou z dalších stanic."},
    {8, 5, "Záznam nebyl aktualizován",
     "Záznam byl již změněn některou z dalších stanic. Tyto změny nebudou zobrazeny. Stiskněte Ctrl+'  pro zobrazení změn."},
    {9, 5, "Chyba při čtení záznamu",
     "Záznam byl změněn nebo smazán jinou stanicí.|Chyba: (%ErrorText) při čtení záznamu ze souboru %File."},
    {10, 1, "Změny nebudou uloženy!",
     "Opravdu chcete stornovat operaci?"},
    {11, 1, "Potvrzení vymazání",
     "Opravdu chcete vymazat záznam?"},
    {12, 3, "Chyba při vytváření souboru",
     "Chyba: Při vytváření souboru %File vznikla chyba: (%ErrorText)."},
    {13, 5, "Záznam nebyl smazán!",
     "Vznikla neznámá chyba při pokusu smazat záznam v souboru %File."},
    {14, 5, "Upozornění",
     "Toto okno nelze použít ke smazání záznamu!"},
    {15, 5, "Duplicitní položka",
     "Přidáním tohoto záznamu vytvoříte duplicitní položku.|Položka s daným záznamem již existuje!"},
    {16, 5, "Chybný obsah pole",
     "Hodnota pole %Field musí být uvedena v souboru %Message."},
    {17, 5, "Chybný rozsah",
     "Hodnota pole musí být: %Message."},
    {18, 5, "Chyba",
     "Zadané číslo musí být v rozsahu %Message."},
    {19, 5, "Chyba",
     "Zadané číslo musí být menší než %Message."},
    {20, 5, "Chyba",
     "Zadané číslo musí být větší než %Message."},
    {21, 5, "Chyba při otevírání",
     "Soubor %File nelze otevřít!"},
    {22, 3, "Chyba WMF souboru",
     "Chyba při čtení záznamu ze souboru: %File."},
    {23, 5, "Upozornění",
     "Toto okno nelze použít pro vložení záznamu!"},
    {24, 5, "Transakce zrušena",
     "Chyba: (%ErrorText) při zahájení transakce nad souborem %File."},
    {25, 5, "Žádné položky",
     "Na zvolené kartě musí být alespoň 1 položka!"},
    {26, 3, "Chyba v přístupu k souboru!",
     "Nepodařilo se otevřít soubor %File."},
    {27, 5, "Procedura nebyla definována",
     "Procedura %Message nebyla definována."},
    {28, 5, "Záznam nebyl aktualizován!",
     "Vznikla neznámá chyba při pokusu aktualizovat záznam v souboru %File."},
    {29, 3, "Index nebyl vytvořen",
     "Chyba: Při reindexaci souboru %File vznikla chyba: (%ErrorText)."},
    {30, 5, "Špatný index",
     "Index v souboru %File je poškozen. Proveďte reindexaci souboru."},
    {31, 5, "Nelze přečíst záznam",
     "Záznam uložený v souboru %File je již otevřen jinou stanicí."},
    {33, 5, "Smazání záznamu",
     "Nemohu smazat kartu, která obsahuje odkaz platné položky.|Odstraňte nejdříve všechny položky a odkazy na tuto kartu!"},
    {34, 5, "Chyba při změně propojených záznamů",
     "Na tento záznam odkazuje soubor %File. Propojovací pole nelze změnit, byla vrácena na původní hodnoty."},
    {35, 1, "Chyba automatického číslování",
     "Záznam se nepodařilo automaticky očíslovat.|Soubor: %File|Klíč: %Key|Chyba: %ErrorText.|Zkusit znovu?"},
    {36, 1, "Chyba při mazání",
     "Vznikla neznámá chyba během mazání záznamu.|Chcete pokus opakovat?"},
    {37, 1, "Chyba při ukládání",
     "Vznikla neznámá chyba během ukládání záznamu.|Chcete pokus opakovat?"},
    {38, 1, "Potvrzení uložení",
     "Chcete provedené změny uložit?"},
    {39, 1, "Začátek souboru",
     "Byl dosažen začátek souboru %File. Chcete pokračovat od konce souboru?"},
    {40, 1, "Konec souboru",
     "Byl dosažen konec souboru %File. Chcete pokračovat od začátku?"},
    {41, 5, "Upozornění",
     "Toto okno nelze použít k opravě záznamu!"},
    {42, 2, "Chyba souboru",
     "Pokoušíte se číst/zapisovat do souboru (%File), který nebyl otevřen!"},
    {43, 5, "Chyba při otevírání pohledu",
     "Chyba: (%ErrorText) při otevírání pohledu. Filtr a omezení rozsahu nebudou použity."},
    {44, 5, "Nepodporovaný sloupec dotazu",
     "Uložený sloupec dotazu %Field není podporován. Bude z dotazu vypuštěn."},
    {45, 5, "Chyba SMTP",
     "Vznikla následující chyba SMTP: %Message "},
    {46, 5, "Chyba NNTP",
     "%Message "},
    {47, 5, "Chyba Winsock",
     "%Message "},
    {48, 3, "Chyba čtení WMF",
     "Záznam se nepodařilo přidat do fronty. Čtený soubor: %File."},
    {49, 3, "Chyba WMF souboru",
     "Soubor %File není platný WMF soubor!"},
    {50, 3, "Chyba čtení WMF",
     "Nalezen neplatný prvek %Field. Čtený soubor: %File."},
    {51, 3, "Chyba čtení WMF",
     "Nelze najít identifikátor %Field. Čtený soubor: %File."},
    {52, 5, "Chyba tiskového procesoru",
     "Chybně zapsaný komentář \"%Message\" na pozici %Field."},
    {53, 5, "Chyba tiskového procesoru",
     "Neznámá vlastnost %Message."},
});
// clang-format on

void putU16(QByteArray& out, std::uint16_t v)
{
    // Low byte first: 300 (0x012C) is written as 0x2C then 0x01.
    out.append(static_cast<char>(v & 0xff));
    out.append(static_cast<char>(v >> 8));
}

// Appends a length byte and the Windows-1250 bytes of `utf8`; false when they exceed 255.
bool putText(QByteArray& out, const char* utf8)
{
    const std::string bytes = cp1250::fromUnicode(QString::fromUtf8(utf8));
    // The 255 limit applies to the encoded bytes, since the length must fit in one byte.
    if (bytes.size() > 255)
        return false;
    out.append(static_cast<char>(bytes.size()));
    out.append(bytes.data(), static_cast<qsizetype>(bytes.size()));
    return true;
}

// Bounds-checked reader over a packed block.
class Reader {
public:
    explicit Reader(const QByteArray& block) : data_(block) {}

    bool u8(std::uint8_t& v)
    {
        // Fails, leaving pos_ unchanged, when no byte is left.
        if (pos_ + 1 > data_.size())
            return false;
        v = static_cast<std::uint8_t>(data_[pos_++]);
        return true;
    }
    bool u16(std::uint16_t& v)
    {
        std::uint8_t lo = 0, hi = 0;
        if (!u8(lo) || !u8(hi))
            return false;
        // Reassembles putU16's order: bytes 0x2C then 0x01 give 300.
        v = static_cast<std::uint16_t>(lo | (hi << 8));
        return true;
    }
    bool text(QString& v)
    {
        std::uint8_t len = 0;
        // The declared length is checked against the remaining bytes before anything is read, so a
        // length byte of 10 with only 4 bytes left fails instead of overrunning.
        if (!u8(len) || pos_ + len > data_.size())
            return false;
        v = cp1250::toUnicode(std::string_view(data_.constData() + pos_, len));
        pos_ += len;
        return true;
    }
    bool atEnd() const { return pos_ == data_.size(); }

private:
    // Holds a reference, so the block must outlive the Reader; UnpackMessages keeps both local.
    const QByteArray& data_;
    qsizetype pos_ = 0;
};

} // namespace

std::optional<QByteArray> PackMessages(std::span<const MessageDef> defs)
{
    // The count is written as 16 bits, so more than 65535 definitions cannot be represented.
    if (defs.size() > 0xffff)
        return std::nullopt;
    QByteArray out;
    putU16(out, static_cast<std::uint16_t>(defs.size()));
    for (const MessageDef& d : defs) {
        putU16(out, d.id);
        // The level is written as a single byte.
        out.append(static_cast<char>(d.level));
        // A title or text over 255 encoded bytes abandons the whole block rather than writing a
        // truncated one.
        if (!putText(out, d.title) || !putText(out, d.text))
            return std::nullopt;
    }
    return out;
}

std::optional<std::vector<MessageEntry>> UnpackMessages(const QByteArray& block)
{
    Reader in(block);
    std::uint16_t count = 0;
    if (!in.u16(count))
        return std::nullopt;
    std::vector<MessageEntry> entries;
    // The count is at most 65535, so the reservation stays bounded even for a corrupt block.
    entries.reserve(count);
    for (int i = 0; i < count; ++i) {
        MessageEntry e;
        // Fields are read in the order PackMessages writes them; any short read rejects the whole
        // block.
        if (!in.u16(e.Id) || !in.u8(e.Fatality) || !in.text(e.Title) || !in.text(e.Message))
            return std::nullopt;
        entries.push_back(std::move(e));
    }
    // Trailing bytes after the declared count mean the block does not match the format, so nothing
    // is returned.
    if (!in.atEnd())
        return std::nullopt;
    return entries;
}

std::span<const MessageDef> BuiltInMessageDefs()
{
    return kBuiltIn;
}

const QByteArray& BuiltInMessages()
{
    // The static is built once, on first call; later calls return the same array.
    static const QByteArray packed = [] {
        std::optional<QByteArray> p = PackMessages(kBuiltIn);
        Q_ASSERT(p); // every built-in text fits its length byte
        // Q_ASSERT checks only in debug builds; elsewhere a failed pack leaves an empty array.
        return p.value_or(QByteArray());
    }();
    return packed;
}

} // namespace tvx
