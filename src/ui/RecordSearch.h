#pragma once
// A walk over records until one fits: the loop of the list search (Ctrl+F, F3) and of any
// other long look through a view that the user must be able to stop.
//
//     RecordSearch s;
//     s.Next = [&] { return view.Next() == LevelOk; };
//     s.Fits = [&] { return expression.test(); };
//     switch (s.Run()) {
//     case SearchResult::Found: ...      // the view stands on the record found
//     case SearchResult::NotFound: ...   // "Nenalezeno."
//     case SearchResult::Cancelled: ...  // the user pressed "Storno": say nothing more
//     }
//
// The walk shows the busy cursor. When it goes on beyond ShowAfter records it opens the
// progress window "Vyhledávání" above the calling thread's windows: the number of records
// looked at, a bar when the total is known, and "Storno". The window is looked at after every
// Batch records, so "Storno" (or closing the window) stops the walk within one batch, whatever
// the records or the condition cost. Without a window runtime the walk simply runs to its end.
//
// After Cancelled the caller leaves its list as it was and shows nothing more.
//
// Run on the procedure thread that owns the records; Next and Fits are called on it.

#include <functional>
#include <optional>

namespace tvx::ui {

enum class SearchResult { Found, NotFound, Cancelled };

class RecordSearch {
public:
    // Reads the next record: true when one was read, false at the end. A read error is the
    // reader's to report; it ends the walk as the end does.
    std::function<bool()> Next;
    // True when the record just read is the one searched for.
    std::function<bool()> Fits;
    // Records in all, for the bar; 0 when not known (the bar then stays hidden).
    long long Total = 0;
    // Records read before the progress window opens.
    long long ShowAfter = 2000;
    // Records read between two looks at the progress window.
    long long Batch = 500;

    // Walks until a record fits, the records end or the user stops the walk.
    SearchResult Run();
    // Records read by the last Run.
    long long Examined() const { return Examined_; }

    // Ids of the progress window's controls.
    enum Control { CountText = 1, Bar = 2, StornoButton = 3 };

private:
    // Reads up to `limit` records; Found or NotFound when the walk ended, nullopt when it
    // goes on.
    std::optional<SearchResult> Walk(long long limit);
    SearchResult RunWithProgress();

    long long Examined_ = 0;
};

} // namespace tvx::ui
