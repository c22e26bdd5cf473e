#pragma once
// A report over a view of record files: the primary file, files joined to it, an order and a
// filter. The report's fields read the files' record buffers, which hold the current row.
//
//     class Stav_skladu : public ViewReport {
//     public:
//         Stav_skladu() : ViewReport("Stav_skladu", FileId::SOU2_DAT) {
//             join(FileId::KAT_DAT, "KeyKod", FileId::SOU2_DAT, {"KATEGORIE"});
//             order("+UPPER(DAT:KATEGORIE),+UPPER(SOUC:NAZEV)");
//             filter("SOUC:CISLO_SKLADU = '01'");
//             layout().detail(5).field(0, 0, 90, 5, text(FileId::SOU2_DAT, "NAZEV"));
//         }
//     };
//
// The files are opened through the thread's file managers when the report runs and closed
// when it ends; a file that cannot be opened has been reported by its manager and ends the
// report before the progress window opens.

#include "data/ViewManager.h"
#include "dict/Dictionary.h"
#include "dict/Record.h"
#include "print/Report.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tvx::print {

class ViewReport : public Report {
public:
    ViewReport(const QString& procedureName, dict::FileId primary);
    ~ViewReport() override;

    // Joins `file` to `parent` (the primary or a file joined before): the leading components
    // of `file`'s key `key` take the values of `parentFields` of `parent`. An outer join
    // (the default) gives a cleared record where there is no match.
    void join(dict::FileId file, std::string key, dict::FileId parent,
              std::vector<std::string> parentFields, bool inner = false);
    // The view's order and filter expressions (names PREFIX:FIELD of the view's files).
    void order(const QString& expression) { Order_ = expression; }
    void filter(const QString& expression) { Filter_ = expression; }

    // A field of `file`'s record buffer on the calling thread (name with or without prefix;
    // an unknown name is a programming error, std::invalid_argument).
    static dict::FieldRef field(dict::FileId file, std::string_view name);
    // Readers for band fields: a text without its trailing blanks, a number.
    static std::function<QString()> text(dict::FileId file, std::string name);
    static std::function<Decimal()> number(dict::FileId file, std::string name);

protected:
    int OpenReport() override;
    void CloseReport() override;
    int NextRecord() override;
    long long RecordsToProcess() override;
    ViewManager& viewManager() { return Manager_; }

private:
    struct Join {
        dict::FileId file;
        std::string key;
        dict::FileId parent;
        std::vector<std::string> parentFields;
        bool inner;
    };

    dict::FileId Primary_;
    std::vector<Join> Joins_;
    QString Order_;
    QString Filter_;
    std::unique_ptr<View> View_;
    ViewManager Manager_;
    std::vector<dict::FileId> Opened_;
};

} // namespace tvx::print
