/*
 * Runs one piece of PDF work over a list of files, one after another in the background, and
 * reports into a text box. Each try at a file ends in ended(), which either tries the same file
 * again with another password or records the outcome and goes on to the next. After the last file,
 * finish() gives the buttons back and shows the result. The worker and the window share one
 * PdfProgress per try: the work reports through it, and the stop button sets its flag.
 */
#include "tools_files/pdf/window/file_run.hpp"

#include <algorithm>
#include <memory>
#include <optional>
#include <system_error>

#include "common/window/dialog_boxes.hpp"
#include "helpers/window/form.hpp"
#include "helpers/window/run_bg.hpp"
#include "helpers/window/system.hpp"
#include "platform/window/bidi.hpp"
#include "platform/text/utf8_path.hpp"
#include "tools_files/pdf/errors.hpp"
#include "tools_files/pdf/signatures.hpp"

namespace tools_files {
namespace {

constexpr const char* PASSWORD_TITLE = "باسورد الملف";
constexpr const char* WRONG_PASSWORD = "الباسورد ده غلط، جرّب تاني.";
constexpr const char* NO_PASSWORD = "اتلغى: الملف محتاج باسورد";
constexpr const char* STOPPED = "وقّفته قبل ما يخلص ✋ ومفيش ملف جديد اتكتب له.";
constexpr const char* NOT_STARTED = "الملفات اللي بعده مااتعملتش.";

std::string file_name(const std::string& path)
{
    return platform::utf8_string(platform::fs_path(path).filename());
}

// Where the password of a try came from.
enum class Tried { Empty, Remembered, Typed };

// One try at one file: its outcome, or word that the password did not open it or that
// it was stopped.
struct Attempt {
    // At most one of the two flags is set; `outcome` is filled in only when neither is.
    bool locked = false;
    bool stopped = false;
    FileOutcome outcome;
};

// Has to be owned by a shared_ptr, as attempt() calls shared_from_this(). The callbacks of the try
// in hand hold the run alive; the caller keeps nothing.
class Run : public std::enable_shared_from_this<Run> {
public:
    Run(tk::Text& box, tk::ttk::Button& button, tk::ttk::Button& stop, std::vector<std::string> files,
        std::string busy, FileWork work)
        : box_(box), button_(button), stop_(stop), alive_(box.alive_token()), files_(std::move(files)),
          busy_(std::move(busy)), work_(std::move(work)), before_(box.get("1.0", "end-1c"))
    {
    }

    void start()
    {
        helpers::set_enabled(button_, false);
        helpers::set_enabled(stop_, true);
        // Weak, because the button keeps its command after the run ends, and a shared_ptr there
        // would keep the finished run with it.
        std::weak_ptr<Run> self = weak_from_this();
        stop_.configure({{"-command", stop_.command([self] {
                              if (std::shared_ptr<Run> run = self.lock())
                                  run->stop();
                          })}});
        attempt("", Tried::Empty);
    }

private:
    bool several() const { return files_.size() > 1; }

    void stop()
    {
        // The flag on `progress_` reaches only the try in hand; `stopping_` carries the stop over
        // to later tries and keeps ended() from starting the next file.
        stopping_ = true;
        progress_->stop = true;
        helpers::set_enabled(stop_, false);
    }

    void attempt(const std::string& password, Tried tried)
    {
        const std::string path = files_[index_];
        std::string shown = busy_;
        if (several())
            shown = lines_ + busy_ + " " + platform::isolated_path(file_name(path)) + " (ملف " +
                    std::to_string(index_ + 1) + " من " + std::to_string(files_.size()) + ")";
        helpers::set_text(box_, shown);
        // Fresh for each try, so the pages and percent of an earlier one are never shown for this
        // one.
        progress_ = std::make_shared<PdfProgress>();
        progress_->stop = stopping_;
        std::shared_ptr<Run> self = shared_from_this();
        helpers::run_bg<Attempt>(
            box_,
            [work = work_, path, password, progress = progress_] {
                // These two exceptions become results, so that ended() can tell them from a real
                // failure, which arrives as an error text.
                try {
                    return Attempt{false, false, work(path, password, *progress)};
                } catch (const PasswordNeeded&) {
                    return Attempt{true, false, {}};
                } catch (const Stopped&) {
                    return Attempt{false, true, {}};
                }
            },
            [self, password, tried](helpers::BgResult<Attempt> result) {
                self->ended(std::move(result), password, tried);
            },
            [self, shown, progress = progress_] {
                // Built from `shown` each time, so the progress line replaces the last one and
                // doesn't pile up.
                const std::string so_far = progress_text(*progress);
                helpers::set_text(self->box_, so_far.empty() ? shown : shown + "\n" + so_far);
            });
    }

    // A locked file is tried with no password, then with the remembered one, then with typed ones
    // until one opens it or the box is cancelled. If "x" opened the first file and the second is
    // locked too, "x" is tried there; should it fail, the box opens without the wrong-password
    // note, since the user typed nothing for this file.
    void ended(helpers::BgResult<Attempt> result, const std::string& password, Tried tried)
    {
        if (result.failed()) {
            record({"حصل خطأ: " + result.error, "", false});
        } else if (result.value->stopped) {
            record({STOPPED, "", false});
        } else if (result.value->locked && tried == Tried::Empty && !remembered_.empty()) {
            // Files chosen together are often locked alike: the password typed for one is
            // tried on the next before asking again.
            attempt(remembered_, Tried::Remembered);
            return;
        } else if (result.value->locked) {
            const std::string name = file_name(files_[index_]);
            const std::optional<std::string> typed = common::ask_password(
                box_, PASSWORD_TITLE, "الملف ده محمي بباسورد:\n" + name + "\nاكتب الباسورد عشان نفتحه.",
                tried == Tried::Typed ? WRONG_PASSWORD : "");
            // The page may have gone while the box waited.
            if (alive_.expired() || !box_.exists())
                return;
            // An empty answer still counts as a try; only a missing one gives up on this file, and
            // the run goes on to the next.
            if (typed) {
                attempt(*typed, Tried::Typed);
                return;
            }
            record({NO_PASSWORD, "", false});
        } else {
            // Kept only once it has opened a file, so a mistyped password is never tried on the
            // next ones.
            if (tried == Tried::Typed)
                remembered_ = password;
            record(result.value->outcome);
        }
        // Retries return before this point, so the index moves once per file, after its outcome is
        // recorded.
        if (++index_ < files_.size()) {
            // A stop that came as this file ended ends the run before the next one.
            if (!stopping_) {
                attempt("", Tried::Empty);
                return;
            }
            lines_ += std::string(NOT_STARTED) + "\n";
        }
        finish();
    }

    void record(const FileOutcome& outcome)
    {
        // The last file written wins, and it is the one finish() shows in its folder.
        if (!outcome.written.empty())
            written_ = outcome.written;
        if (several()) {
            lines_ += file_line(files_[index_], outcome) + "\n";
            return;
        }
        // With a single file, a mistake in the page list brings back the text that stood in the
        // box and goes to a dialog; with several it is a line like the others.
        if (outcome.page_list_error) {
            helpers::set_text(box_, before_);
            helpers::error_box(box_, outcome.text);
            return;
        }
        helpers::set_text(box_, outcome.text);
    }

    void finish()
    {
        helpers::set_enabled(button_, true);
        helpers::set_enabled(stop_, false);
        // Drops the last newline. Every recorded file added a line ending in one, so `lines_`
        // isn't empty here.
        if (several())
            helpers::set_text(box_, lines_.substr(0, lines_.size() - 1));
        if (written_.empty())
            return;
        try {
            helpers::show_in_folder(written_);
        } catch (const std::system_error&) {
            // No file manager to show the result in: the result box already says where it is.
        }
    }

    tk::Text& box_;
    tk::ttk::Button& button_;
    tk::ttk::Button& stop_;
    // Tested before `box_` is touched, as `box_` is a plain reference and can't tell by itself
    // that its widget is gone.
    std::weak_ptr<const bool> alive_;
    std::vector<std::string> files_;
    std::string busy_;
    FileWork work_;
    std::string before_;
    size_t index_ = 0;
    std::string lines_;
    std::string written_;
    std::string remembered_;  ///< the last password typed that opened a file of this run
    std::shared_ptr<PdfProgress> progress_ = std::make_shared<PdfProgress>();  ///< the file in hand's
    bool stopping_ = false;
};

}  // namespace

std::string file_line(const std::string& path, const FileOutcome& outcome)
{
    // Each file gets one line: the written path is cut to its file name, and newlines become
    // spaces.
    std::string text = outcome.text;
    if (!outcome.written.empty())
        if (const size_t at = text.find(outcome.written); at != std::string::npos)
            text.replace(at, outcome.written.size(), file_name(outcome.written));
    for (char& c : text)
        if (c == '\n')
            c = ' ';
    return platform::isolated_path(file_name(path)) + ": " + text;
}

void run_files(tk::Text& box, tk::ttk::Button& button, tk::ttk::Button& stop, const std::vector<std::string>& files,
               const std::string& busy, FileWork work)
{
    std::make_shared<Run>(box, button, stop, files, busy, std::move(work))->start();
}

std::string with_signature_note(const std::string& text, const std::string& path, const std::string& password)
{
    return pdf_signed(path, password) ? text + "\n" + SIGNATURE_DROPPED : text;
}

std::string progress_text(const PdfProgress& progress)
{
    // Each value is read once into a local, so the number tested is the number shown even if the
    // worker changes it meanwhile. A percent of zero or more means writing has begun and takes the
    // place of the page count.
    if (const int percent = progress.written_percent; percent >= 0)
        return "بنكتب الملف الجديد: " + std::to_string(percent) + "%";
    // Shows the page being worked on, one past those done: 0 done of 3 gives 1, and 3 done stays
    // at 3 instead of 4.
    if (const int pages = progress.pages; pages > 0)
        return "صفحة " + std::to_string(std::min<int>(progress.page + 1, pages)) + " من " + std::to_string(pages);
    return "";
}

}  // namespace tools_files
