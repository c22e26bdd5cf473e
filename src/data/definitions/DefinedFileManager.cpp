/*
 * Drives a dictionary file's manager from its definition table instead of per-file code.
 * PrimeFieldDefaults writes each listed default into the manager's record buffer through a
 * dict::Record view. FieldRule finds the rules that name one field and compares the field's
 * decimal value with bounds the table keeps as text. Those bounds are parsed on every check.
 * registerDefinedFileManagers installs one factory per defined file, so each later fileManager
 * request builds a new DefinedFileManager over that file's definition.
 */
#include "data/definitions/DefinedFileManager.h"

#include "data/FileRegistry.h"
#include "dict/Record.h"
#include "runtime/settings/Globals.h"
#include "runtime/values/Date.h"
#include "runtime/values/Picture.h"

namespace tvx {

namespace {

QString text(std::string_view s)
{
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

Decimal number(std::string_view s)
{
    // Text that does not parse yields a default-constructed Decimal instead of failing the check.
    return Decimal::parse(s).value_or(Decimal());
}

// A bound as the screen shows numbers, with the places it is written with ("0,01").
QString boundText(std::string_view s)
{
    const Decimal d = number(s);
    // d.scale() keeps the places the bound was written with, so "0,01" is shown with two places.
    return shownNumber(d, d.scale());
}

// The bounds of a failed check as the message shows them: "0 .. 100", or the one bound.
QString boundsText(const dict::defs::FieldRuleRow& rule)
{
    // An empty bound means no limit on that side, so a rule with one side set shows just that
    // bound.
    if (rule.low.empty())
        return boundText(rule.high);
    if (rule.high.empty())
        return boundText(rule.low);
    return boundText(rule.low) + QStringLiteral(" .. ") + boundText(rule.high);
}

} // namespace

void DefinedFileManager::PrimeFieldDefaults()
{
    // The record reads and writes through this manager's Buffer(), so the defaults land in the
    // buffer the manager works on.
    dict::Record record(Decl(), Buffer());
    for (const dict::defs::FieldDefault& d : Definition->defaults) {
        dict::FieldRef field = record[d.field];
        switch (d.source) {
        case dict::defs::Source::Value:
            (void)field.setText(text(d.value));
            break;
        case dict::defs::Source::Today:
            (void)field.setInt(date::today());
            break;
        case dict::defs::Source::LoggedUser:
            (void)field.setText(glo().Prihlaseny_uzivatel.clipped());
            break;
        }
    }
}

int DefinedFileManager::FieldRule(int field, bool report)
{
    // Field numbers are 1-based, and anything outside the declaration passes. With five fields, 0
    // and 6 give LevelOk, and 1 reads fields[0].
    if (field < 1 || field > static_cast<int>(Decl().fields.size()))
        return LevelOk;
    const FieldDecl& decl = Decl().fields[static_cast<std::size_t>(field - 1)];
    // Rules are matched to the field by name. When several rules name the same field, the first
    // one the value breaks decides the result and the rest are not examined.
    for (const dict::defs::FieldRuleRow& rule : Definition->rules) {
        if (rule.field != decl.name)
            continue;
        const Decimal value = dict::FieldRef(decl, Buffer()).toDecimal();
        // With low "0" and high "100", a value of 100 passes and 100,01 is tooHigh. A rule with
        // both bounds empty never fails.
        const bool tooLow = !rule.low.empty() && value < number(rule.low);
        const bool tooHigh = !rule.high.empty() && value > number(rule.high);
        if (!tooLow && !tooHigh)
            continue;
        // Without report the failure is returned silently, so a caller can test a value without
        // showing a message.
        if (!report)
            return LevelReported;
        // The field name is set before ReportWithText so the shown message can name the field.
        Errors().SetField(text(rule.fieldName));
        return ReportWithText(rule.message, boundsText(rule));
    }
    return LevelOk;
}

void registerDefinedFileManagers()
{
    for (const dict::defs::FileDefinition& def : dict::defs::allDefinitions()) {
        const dict::FileId id = def.file;
        // id is captured by value, and each call of the factory makes a fresh manager for that one
        // file.
        setFileManagerFactory(id, [id] { return std::make_unique<DefinedFileManager>(id); });
    }
}

} // namespace tvx
