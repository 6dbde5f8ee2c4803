/*
 * Makes a smaller copy of a chosen PDF at one of three strengths and reports the saving. build
 * comes first, since open_file and run use the widgets it stores. run copies the inputs, disables
 * the button and gives the job to helpers::run_bg; the callback enables the button again and shows
 * an error, the saving, or word that nothing was gained.
 */
#include "tools_files/pdf/page_squeeze.hpp"

#include <cmath>
#include <cstdio>
#include <filesystem>

#include "helpers/numbers.hpp"
#include "helpers/run_bg.hpp"
#include "helpers/system.hpp"
#include "platform/utf8_path.hpp"
#include "tools_files/pdf/page_cutter.hpp"

namespace tools_files {

// Label, quality and max_side, in the order the list shows them. run finds a level by its label,
// so labels must differ; build and run both take position 1 as the default.
const std::vector<Level> PageSqueeze::LEVELS = {
    {"ضغط خفيف (جودة عالية)", 85, 2400},
    {"ضغط متوسط (مناسب للواتساب)", 65, 1600},
    {"ضغط قوي (أصغر حجم)", 45, 1100},
};

// run's job lambda calls this without capturing the page, so it has to stay static, as does
// done_text.
SqueezeResult PageSqueeze::work(const std::string& src, int quality, int max_side)
{
    return squeeze(src, quality, max_side);
}

std::string PageSqueeze::done_text(const SqueezeResult& r)
{
    // Empty text tells run's callback that nothing was gained; an equal size counts as that. The
    // test also keeps a source size of zero out of the division below.
    if (r.output_bytes >= r.source_bytes)
        return "";
    const double a = static_cast<double>(r.source_bytes), b = static_cast<double>(r.output_bytes);
    // To the nearest whole number, a half going to the even one (62.5 gives 62).
    char saved[32];
    // From 4000 bytes to 1000 is (1 - 0.25) * 100, shown as 75. The output is smaller here, so the
    // figure lies between 0 and 100 and fits the buffer.
    std::snprintf(saved, sizeof saved, "%.0f", std::nearbyint((1 - b / a) * 100));
    return "خلصنا ✔\nقبل: " + helpers::human(a) + "  ←  بعد: " + helpers::human(b) + "  (وفّرنا " + saved + "%)\n" +
           r.output;
}

void PageSqueeze::build(tk::Widget& p)
{
    helpers::header(p, std::string(name), "يصغّر حجم ملف PDF عشان يتبعت على الواتساب أو الإيميل. الملف الأصلي مش بيتلمس.");
    src = &helpers::pick_file_row(p, "ملف PDF:", PDF);
    tk::ttk::Frame& choice = helpers::row(p);
    std::vector<std::string> labels;
    for (const Level& l : LEVELS)
        labels.push_back(l.label);
    level = &choice.add<tk::ttk::Combobox>(
        {{"-values", tk::List::of(labels)}, {"-state", "readonly"}, {"-width", 28}, {"-justify", "right"}});
    // Preselects the middle level, the same one run falls back on.
    level->call({"current", 1});
    choice.add<tk::ttk::Label>({{"-text", "درجة الضغط:"}}).pack({{"-side", "right"}});
    level->pack({{"-side", "right"}, {"-padx", 6}});
    tk::ttk::Frame& action = helpers::row(p);
    btn = &action.add<tk::ttk::Button>({{"-text", "اضغط"}, {"-style", "Accent.TButton"}});
    btn->configure({{"-command", btn->command([this] { run(); })}});
    btn->pack({{"-side", "right"}});
    out = &helpers::result_box(p, 6);
}

void PageSqueeze::open_file(const std::string& path)
{
    if (names_a_file(path))
        src->set(path);
}

void PageSqueeze::run()
{
    const std::string path = src->get();
    if (!names_a_file(path)) {
        helpers::error_box(*out, "اختار ملف PDF");
        return;
    }
    // A copy, so the job does not depend on the widget; it stands if no label matches.
    Level chosen = LEVELS[1];
    for (const Level& l : LEVELS)
        if (l.label == level->get())
            chosen = l;
    // No second press can start another job while this one runs.
    btn->configure({{"-state", "disabled"}});
    helpers::set_text(*out, "جاري الضغط...");
    // The callback captures these two widgets rather than the page, so they must still exist when
    // it is called.
    tk::Text& box = *out;
    tk::ttk::Button& button = *btn;
    helpers::run_bg<SqueezeResult>(
        box, [path, chosen] { return work(path, chosen.quality, chosen.max_side); },
        [&box, &button](helpers::BgResult<SqueezeResult> result) {
            // Done ahead of the early returns, so the button comes back after a failure too.
            button.configure({{"-state", "normal"}});
            if (result.failed()) {
                helpers::set_text(box, "حصل خطأ: " + result.error);
                return;
            }
            const std::string text = done_text(*result.value);
            if (text.empty()) {
                // The copy was written but is no smaller than the source, so it is removed.
                std::filesystem::remove(platform::fs_path(result.value->output));
                helpers::set_text(box, "الملف ده مضغوط أصلًا، مقدرناش نصغّره أكتر.");
                return;
            }
            // Set before the folder is opened, so the path is on show even if that throws.
            helpers::set_text(box, text);
            try {
                helpers::show_in_folder(result.value->output);
            } catch (const std::system_error&) {
                // No file manager: the result box already says where the file is.
            }
        });
}

}  // namespace tools_files
