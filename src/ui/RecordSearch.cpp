#include "ui/RecordSearch.h"

#include "runtime/values/Picture.h"
#include "runtime/window/Runtime.h"
#include "runtime/window/Window.h"

#include <algorithm>
#include <chrono>

namespace tvx::ui {

namespace {

using namespace tvx::win;

// Posted by the walk to its own window after each batch: whatever the user did meanwhile
// ("Storno", closing) is queued before it and is taken first.
constexpr int EvGoOn = EvUser + 1;

// The shown text is renewed at most this often: a fast walk would otherwise send the GUI
// thread thousands of updates a second.
constexpr auto ShowEvery = std::chrono::milliseconds(100);

QString countText(long long examined)
{
    const Picture* grouped = Picture::cached(QStringLiteral("@N18_"));
    return QStringLiteral("Prohledáno záznamů: ") + grouped->format(Decimal(examined)).trimmed();
}

WindowDesc progressWindow(bool withBar)
{
    WindowDesc d(WindowKind::Dialog, QStringLiteral("Vyhledávání"));
    d.help(QStringLiteral("FindProgress.htm"));
    d.staticText(RecordSearch::CountText, countText(0));
    auto& bar = d.progress(RecordSearch::Bar);
    if (!withBar) {
        bar.hidden();
    }
    d.button(RecordSearch::StornoButton, QStringLiteral("Storno"))
        .withTip(QStringLiteral("Zastaví hledání"));
    return d;
}

// Shows the busy cursor while it lives.
class BusyCursor {
public:
    BusyCursor() : rt_(Runtime::currentOrNull())
    {
        if (rt_ != nullptr) {
            rt_->setBusy(true);
        }
    }
    ~BusyCursor()
    {
        if (rt_ != nullptr) {
            rt_->setBusy(false);
        }
    }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;

private:
    Runtime* rt_;
};

} // namespace

std::optional<SearchResult> RecordSearch::Walk(long long limit)
{
    for (long long i = 0; i < limit; ++i) {
        if (!Next()) {
            return SearchResult::NotFound;
        }
        ++Examined_;
        if (Fits()) {
            return SearchResult::Found;
        }
    }
    return std::nullopt;
}

SearchResult RecordSearch::Run()
{
    Examined_ = 0;
    BusyCursor busy;
    if (auto done = Walk(std::max(ShowAfter, 0LL))) {
        return *done;
    }
    if (Runtime::currentOrNull() == nullptr) {
        for (;;) {
            if (auto done = Walk(std::max(Batch, 1LL))) {
                return *done;
            }
        }
    }
    return RunWithProgress();
}

SearchResult RecordSearch::RunWithProgress()
{
    Window w(progressWindow(Total > 0));
    w.open();
    auto shown = std::chrono::steady_clock::now();
    auto show = [&] {
        w.setText(CountText, countText(Examined_));
        if (Total > 0) {
            const long long percent = std::clamp(Examined_ * 100 / Total, 0LL, 100LL);
            w.setProp(Bar, Prop::Progress, QString::number(percent));
        }
        shown = std::chrono::steady_clock::now();
    };
    show();
    w.post(EvGoOn);
    while (w.next()) {
        if ((w.event() == EvAccepted && w.field() == StornoButton) || w.event() == EvCloseWindow ||
            w.event() == EvCloseDown) {
            w.close();
            return SearchResult::Cancelled;
        }
        if (w.event() != EvGoOn) {
            continue;
        }
        if (auto done = Walk(std::max(Batch, 1LL))) {
            w.close();
            return *done;
        }
        if (std::chrono::steady_clock::now() - shown >= ShowEvery) {
            show();
        }
        w.post(EvGoOn);
    }
    return SearchResult::Cancelled; // the window was closed under the walk (program end)
}

} // namespace tvx::ui
