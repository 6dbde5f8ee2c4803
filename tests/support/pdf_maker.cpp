#include "support/pdf_maker.hpp"

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <string>
#include <vector>

namespace test {

void make_pdf(const std::string& path, const PdfSpec& spec)
{
    QPDF pdf;
    pdf.emptyPDF();
    QPDFObjectHandle font = pdf.makeIndirectObject(QPDFObjectHandle::parse(
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>"));
    QPDFObjectHandle image;
    if (spec.shared_image) {
        std::string pixels;
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x)
                pixels += {static_cast<char>(x * 4), static_cast<char>(y * 4), static_cast<char>(128)};
        image = QPDFObjectHandle::newStream(&pdf, pixels);
        image.replaceDict(QPDFObjectHandle::parse(
            "<< /Type /XObject /Subtype /Image /Width 64 /Height 64 /ColorSpace /DeviceRGB /BitsPerComponent 8 >>"));
    }
    QPDFPageDocumentHelper helper(pdf);
    std::vector<QPDFObjectHandle> pages;
    for (int i = 1; i <= spec.pages; ++i) {
        std::string content = "BT /F1 48 Tf 72 600 Td (Page " + std::to_string(i) + ") Tj ET\n";
        QPDFObjectHandle resources = QPDFObjectHandle::parse("<< /Font << >> >>");
        resources.getKey("/Font").replaceKey("/F1", font);
        if (spec.shared_image) {
            content += "q 200 0 0 200 72 200 cm /Im1 Do Q\n";
            resources.replaceKey("/XObject", QPDFObjectHandle::parse("<< >>"));
            resources.getKey("/XObject").replaceKey("/Im1", image);
        }
        QPDFObjectHandle page = pdf.makeIndirectObject(QPDFObjectHandle::parse("<< /Type /Page /MediaBox [0 0 612 792] >>"));
        page.replaceKey("/Contents", QPDFObjectHandle::newStream(&pdf, content));
        page.replaceKey("/Resources", resources);
        helper.addPage(QPDFPageObjectHelper(page), false);
        pages.push_back(page);
    }
    if (spec.links) {
        QPDFObjectHandle annots = QPDFObjectHandle::newArray();
        for (size_t i = 1; i < pages.size(); ++i) {
            QPDFObjectHandle link = QPDFObjectHandle::parse(
                "<< /Type /Annot /Subtype /Link /Rect [72 " + std::to_string(100 + 20 * i) + " 200 " +
                std::to_string(115 + 20 * i) + "] /Border [0 0 0] >>");
            QPDFObjectHandle dest = QPDFObjectHandle::newArray();
            dest.appendItem(helper.getAllPages()[i].getObjectHandle());
            dest.appendItem(QPDFObjectHandle::newName("/Fit"));
            link.replaceKey("/Dest", dest);
            annots.appendItem(pdf.makeIndirectObject(link));
        }
        helper.getAllPages()[0].getObjectHandle().replaceKey("/Annots", annots);
    }
    QPDFWriter writer(pdf, path.c_str());
    if (!spec.user_password.empty())
        writer.setR6EncryptionParameters(spec.user_password.c_str(), "owner", true, true, true, true, true, true,
                                         qpdf_r3p_full, true);
    writer.write();
}

}  // namespace test
