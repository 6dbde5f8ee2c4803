#include "tools_files/pdf/signatures.hpp"

#include <set>
#include <vector>

#include "tools_files/pdf/errors.hpp"

namespace tools_files {
namespace {

// A field's value that is a signature: what was signed and the signature over it.
bool is_signature_value(QPDFObjectHandle value)
{
    return value.isDictionary() && value.hasKey("/ByteRange") && value.hasKey("/Contents");
}

// Every field of the form with a signature value, each once, without recursion (no file
// decides how deep the stack goes); a field's type may be its parent's.
std::vector<QPDFObjectHandle> signed_fields(QPDF& pdf)
{
    std::vector<QPDFObjectHandle> found;
    QPDFObjectHandle fields = pdf.getRoot().getKey("/AcroForm").getKey("/Fields");
    if (!fields.isArray())
        return found;
    std::set<QPDFObjGen> seen;
    std::vector<std::pair<QPDFObjectHandle, bool>> stack;
    for (QPDFObjectHandle field : fields.getArrayAsVector())
        stack.emplace_back(field, false);
    while (!stack.empty()) {
        auto [field, parent_sig] = stack.back();
        stack.pop_back();
        if (!field.isDictionary() || (field.isIndirect() && !seen.insert(field.getObjGen()).second))
            continue;
        QPDFObjectHandle type = field.getKey("/FT");
        const bool sig = type.isName() ? type.isNameAndEquals("/Sig") : parent_sig;
        if (sig && is_signature_value(field.getKey("/V")))
            found.push_back(field);
        QPDFObjectHandle kids = field.getKey("/Kids");
        for (int i = 0; kids.isArray() && i < kids.getArrayNItems(); ++i)
            stack.emplace_back(kids.getArrayItem(i), sig);
    }
    return found;
}

}  // namespace

bool is_signed(QPDF& pdf)
{
    return !signed_fields(pdf).empty();
}

bool pdf_signed(const std::string& path, const std::string& password)
{
    return pdf_guarded([&] {
        QPDF pdf;
        pdf.setSuppressWarnings(true);
        pdf.processFile(path.c_str(), password.c_str());
        return is_signed(pdf);
    });
}

void drop_signatures(QPDF& pdf, const SetForOutput& set)
{
    const std::vector<QPDFObjectHandle> fields = signed_fields(pdf);
    for (QPDFObjectHandle field : fields)
        set(field, "/V", QPDFObjectHandle::newNull());
    QPDFObjectHandle root = pdf.getRoot();
    // "Signed, to be changed only by appending": no longer so.
    if (!fields.empty() && root.getKey("/AcroForm").hasKey("/SigFlags"))
        set(root.getKey("/AcroForm"), "/SigFlags", QPDFObjectHandle::newNull());
    // Both of its entries (/DocMDP, /UR3) name a signature value, which is gone.
    if (root.hasKey("/Perms"))
        set(root, "/Perms", QPDFObjectHandle::newNull());
}

}  // namespace tools_files
