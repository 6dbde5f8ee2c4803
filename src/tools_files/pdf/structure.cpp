#include "tools_files/pdf/structure.hpp"

#include <qpdf/QPDFNumberTreeObjectHelper.hh>

#include <map>
#include <vector>

namespace tools_files {
namespace {

// The kids of an element: one kid or an array of them.
std::vector<QPDFObjectHandle> kids_of(QPDFObjectHandle element)
{
    QPDFObjectHandle k = element.getKey("/K");
    if (k.isArray())
        return k.getArrayAsVector();
    if (k.isNull())
        return {};
    return {k};
}

bool is_element(QPDFObjectHandle kid)
{
    return kid.isDictionary() && kid.hasKey("/S");
}

// An element met in the walk down, with the page its content lies on unless it says otherwise.
struct Visit {
    QPDFObjectHandle element;
    QPDFObjectHandle page;
};

// The page of a kid that is content: a marked-content number, a reference to marked
// content or to an annotation; these name their page or lie on their element's.
QPDFObjectHandle page_of_content(QPDFObjectHandle kid, QPDFObjectHandle element_page)
{
    if (kid.isDictionary() && kid.getKey("/Pg").isDictionary())
        return kid.getKey("/Pg");
    return element_page;
}

// The parent tree's entries of the kept pages and of their annotations.
QPDFObjectHandle kept_parent_tree(QPDF& pdf, QPDFObjectHandle tree, const std::set<QPDFObjGen>& kept)
{
    if (!tree.isDictionary())
        return QPDFObjectHandle::newNull();
    QPDFNumberTreeObjectHelper numbers(tree, pdf);
    std::map<long long, QPDFObjectHandle> entries;
    auto carry = [&](QPDFObjectHandle key) {
        QPDFObjectHandle value;
        if (key.isInteger() && numbers.findObject(key.getIntValue(), value))
            entries[key.getIntValue()] = value;
    };
    for (const QPDFObjGen& id : kept) {
        QPDFObjectHandle page = pdf.getObject(id);
        carry(page.getKey("/StructParents"));
        QPDFObjectHandle annotations = page.getKey("/Annots");
        for (int i = 0; annotations.isArray() && i < annotations.getArrayNItems(); ++i)
            carry(annotations.getArrayItem(i).getKey("/StructParent"));
    }
    QPDFObjectHandle nums = QPDFObjectHandle::newArray();
    for (const auto& [key, value] : entries) {
        nums.appendItem(QPDFObjectHandle::newInteger(key));
        nums.appendItem(value);
    }
    return pdf.makeIndirectObject(QPDFObjectHandle::newDictionary({{"/Nums", nums}}));
}

}  // namespace

QPDFObjectHandle kept_structure(QPDF& pdf, QPDFObjectHandle root, const std::set<QPDFObjGen>& kept,
                                const SetForOutput& set)
{
    if (!root.isDictionary())
        return QPDFObjectHandle::newNull();
    // Top down, without recursion (no file decides how deep the stack goes), each element
    // once; then bottom up, each element kept when a kid of it is.
    std::vector<Visit> order;
    std::set<QPDFObjGen> seen;
    std::vector<Visit> stack{{root, QPDFObjectHandle::newNull()}};
    while (!stack.empty()) {
        Visit visit = stack.back();
        stack.pop_back();
        if (visit.element.isIndirect() && !seen.insert(visit.element.getObjGen()).second)
            continue;
        if (visit.element.getKey("/Pg").isDictionary())
            visit.page = visit.element.getKey("/Pg");
        order.push_back(visit);
        for (QPDFObjectHandle kid : kids_of(visit.element))
            if (is_element(kid))
                stack.push_back({kid, visit.page});
    }
    std::set<QPDFObjGen> kept_elements;
    bool trimmed = false;
    for (auto visit = order.rbegin(); visit != order.rend(); ++visit) {
        const std::vector<QPDFObjectHandle> kids = kids_of(visit->element);
        std::vector<QPDFObjectHandle> staying;
        for (QPDFObjectHandle kid : kids) {
            const bool stays = is_element(kid)
                                   ? kid.isIndirect() && kept_elements.count(kid.getObjGen())
                                   : kept.count(page_of_content(kid, visit->page).getObjGen()) > 0;
            if (stays)
                staying.push_back(kid);
        }
        if (staying.empty())
            continue;
        if (visit->element.isIndirect())
            kept_elements.insert(visit->element.getObjGen());
        if (staying.size() != kids.size()) {
            trimmed = true;
            set(visit->element, "/K", QPDFObjectHandle::newArray(staying));
        }
    }
    if (!root.isIndirect() || !kept_elements.count(root.getObjGen()))
        return QPDFObjectHandle::newNull();
    if (trimmed) {
        set(root, "/ParentTree", kept_parent_tree(pdf, root.getKey("/ParentTree"), kept));
        set(root, "/IDTree", QPDFObjectHandle::newNull());  // it names every element of the whole
    }
    return root;
}

}  // namespace tools_files
