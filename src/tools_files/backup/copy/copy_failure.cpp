/*
 * Keeps a bounded list of what failed and puts each failure into words. A kind with a fixed text
 * takes it from a table; the rest are explained by their system error code.
 */
#include "tools_files/backup/copy/copy_failure.hpp"

#include <utility>

#include "common/system_errors.hpp"

namespace tools_files {
namespace {

// system_error has no row on purpose of the lookup below, which falls through to the error code. A
// new kind needs a row here, or it would be explained by an `error` that is not set for it.
constexpr std::pair<FailureKind, const char*> CAUSES[] = {
    {FailureKind::vanished, "الملف اتشال من الفولدر وإحنا بننسخ"},
    {FailureKind::not_a_file, "ده مش ملف عادي (اختصار لحاجة مش موجودة أو جهاز)"},
    {FailureKind::in_the_way, "فيه فولدر أو اختصار بنفس الاسم واقف في مكان النسخة"},
    {FailureKind::name_not_allowed, "الاسم ده مينفعش يتكتب على هارد النسخة"},
    {FailureKind::changed_while_copied, "الملف اتغير وإحنا بننسخه، هيتنسخ تاني المرة الجاية"},
    {FailureKind::link_not_copied, "ده اختصار (link) لمكان تاني، مااتنسخش"},
    {FailureKind::open_to_others, "فولدر النسخة ده بتاع مستخدم تاني أو أي حد يقدر يكتب فيه، مش هنسخ فيه"},
    // Only FAT refuses a file for its size.
    {FailureKind::too_large_for_disk, "الديسك ده FAT32 ومايشيلش ملف أكبر من 4 جيجا؛ اعمل الديسك exFAT أو NTFS"},
    {FailureKind::name_too_long, "الاسم ده أطول من اللي الديسك ده يشيله؛ قصّر الاسم"},
};

}  // namespace

void keep_failure(std::vector<CopyFailure>& list, CopyFailure failure)
{
    // The first 1000 failures stay and later ones are dropped without a sign, so the list's size
    // is no count of failures.
    if (list.size() < LISTED_FAILURES)
        list.push_back(std::move(failure));
}

std::string failure_cause(const CopyFailure& failure)
{
    for (const auto& [kind, text] : CAUSES)
        if (kind == failure.kind)
            return text;
    return common::cause_text(failure.error);
}

}  // namespace tools_files
