// What the colour filter costs the widget layer: 2,000 widgets created and configured
// with light colours, once with the filter in place and once without it.

#include <benchmark/benchmark.h>

#include <memory>

#include "theme/translate.hpp"
#include "tk/classic.hpp"
#include "tk/hooks.hpp"
#include "tk/themed.hpp"

namespace {

// Each row makes four widgets (the row itself, a label, a button and an entry), so this must stay
// a multiple of four: 2000 / 4 = 500 rows. The page around them is not counted.
constexpr int WIDGETS = 2000;

// One measured round. The page is destroyed and the pending events are run inside the round, so
// the next one starts from an empty root and teardown is part of the time.
void build_and_configure(tk::Root& root)
{
    tk::Frame& page = root.add<tk::Frame>({{"-bg", "#ffffff"}});
    for (int i = 0; i < WIDGETS / 4; ++i) {
        tk::Frame& row = page.add<tk::Frame>({{"-bg", "#f6f7f9"}, {"-padx", 4}});
        tk::Label& label = row.add<tk::Label>({{"-text", "الفولدر"}, {"-bg", "#f6f7f9"}, {"-fg", "#111827"}});
        tk::Button& button = row.add<tk::Button>({{"-text", "اختار"}, {"-bg", "#e5e7eb"}, {"-fg", "#1e3a8a"}});
        tk::Entry& entry = row.add<tk::Entry>({{"-bg", "#ffffff"}, {"-fg", "#374151"}, {"-width", 40}});
        row.configure({{"-bg", "#eff6ff"}});
        label.configure({{"-fg", "#6b7280"}, {"-bg", "#eff6ff"}});
        button.configure({{"-activebackground", "#d1d5db"}, {"-activeforeground", "#1d4ed8"}});
        entry.configure({{"-insertbackground", "#000"}, {"-highlightbackground", "#cbd5e1"}});
    }
    page.destroy();
    root.update();
}

// Empties the shared hooks for both variants and puts back just the filter for one, so that the
// filter is the sole difference measured. The previous hooks are restored at the end.
void run(benchmark::State& state, bool with_filter)
{
    tk::Hooks& hooks = tk::hooks();
    const tk::Hooks installed = hooks;
    hooks = tk::Hooks{};
    if (with_filter)
        hooks.filter = installed.filter;
    {
        // The root's own block ends it before the previous hooks come back.
        tk::Root root;
        for (auto _ : state)
            build_and_configure(root);
    }
    hooks = installed;
    state.counters["widgets"] = WIDGETS;
}

void WidgetsWithFilter(benchmark::State& state)
{
    run(state, true);
}

void WidgetsWithoutFilter(benchmark::State& state)
{
    run(state, false);
}

}  // namespace

BENCHMARK(WidgetsWithoutFilter)->Unit(benchmark::kMillisecond)->MinTime(0.5);
BENCHMARK(WidgetsWithFilter)->Unit(benchmark::kMillisecond)->MinTime(0.5);

int main(int argc, char** argv)
{
    // Must come before the benchmarks: run() takes its filter from the hooks it finds installed.
    theme::install();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
}
