/*
 * Makes smaller copies of the chosen PDFs at one of the offered levels. run() fixes the level
 * once, then each file goes through work() to squeeze, and done_text() compares the two sizes. Its
 * empty answer means the copy gained nothing, in which case run() deletes that copy and reports
 * the file as already compressed.
 */
#include "tools_files/pdf/window/page_squeeze.hpp"

#include <cmath>
#include <cstdio>
#include <filesystem>

#include "helpers/numbers.hpp"
#include "platform/window/bidi.hpp"
#include "platform/text/utf8_path.hpp"
#include "tools_files/pdf/window/file_run.hpp"

namespace tools_files {

// Order and labels both matter: build() preselects index 1 and run() falls back to it, so at least
// two entries are needed, and run() finds the level by its label, so two equal labels would both
// give the later one.
const std::vector<Level> PageSqueeze::LEVELS = {
    {"ضغط خفيف (جودة عالية)", 85, 2400},
    {"ضغط متوسط (مناسب للواتساب)", 65, 1600},
    {"ضغط قوي (أصغر حجم)", 45, 1100},
};

SqueezeResult PageSqueeze::work(const std::string& src, int quality, int max_side, const std::string& password,
                                PdfProgress* progress)
{
    return squeeze(src, quality, max_side, password, progress);
}

std::string PageSqueeze::done_text(const SqueezeResult& r)
{
    // Equal sizes count as no gain. An empty source also returns here, which keeps the division
    // below from dividing by zero.
    if (r.output_bytes >= r.source_bytes)
        return "";
    const double a = static_cast<double>(r.source_bytes), b = static_cast<double>(r.output_bytes);
    // To the nearest whole number, a half going to the even one (62.5 gives 62).
    char saved[32];
    // A tiny gain can read 0%: 1000 bytes down to 996 gives 0.4, which rounds to 0.
    std::snprintf(saved, sizeof saved, "%.0f", std::nearbyint((1 - b / a) * 100));
    return "خلصنا ✔\nقبل: " + helpers::human(a) + "  ←  بعد: " + helpers::human(b) + "  (وفّرنا " + saved + "%)\n" +
           platform::isolated_path(r.output);
}

void PageSqueeze::build(tk::Widget& p)
{
    helpers::header(p, std::string(name), "يصغّر حجم ملف PDF عشان يتبعت على الواتساب أو الإيميل. الملف الأصلي مش بيتلمس.");
    build_files(p);
    tk::ttk::Frame& choice = helpers::row(p);
    std::vector<std::string> labels;
    for (const Level& l : LEVELS)
        labels.push_back(l.label);
    level = &choice.add<tk::ttk::Combobox>(
        {{"-values", tk::List::of(labels)}, {"-state", "readonly"}, {"-width", 28}, {"-justify", "right"}});
    level->call({"current", 1});
    choice.add<tk::ttk::Label>({{"-text", "درجة الضغط:"}}).pack({{"-side", "right"}});
    level->pack({{"-side", "right"}, {"-padx", 6}});
    build_run(p, "اضغط", [this] { run(); });
}

void PageSqueeze::run()
{
    Level chosen = LEVELS[1];
    for (const Level& l : LEVELS)
        if (l.label == level->get())
            chosen = l;
    // The level is captured by value, so the worker thread never reads the combobox.
    const FileWork compress = [chosen](const std::string& path, const std::string& password, PdfProgress& progress) {
        const SqueezeResult result = work(path, chosen.quality, chosen.max_side, password, &progress);
        const std::string text = done_text(result);
        if (text.empty()) {
            std::error_code ignored;  // a copy that cannot go is no worse than the source beside it
            std::filesystem::remove(platform::fs_path(result.output), ignored);
            return FileOutcome{"الملف ده مضغوط أصلًا، مقدرناش نصغّره أكتر.", "", false};
        }
        return FileOutcome{with_signature_note(text, path, password), result.output, false};
    };
    run_chosen("جاري الضغط...", compress);
}

}  // namespace tools_files
