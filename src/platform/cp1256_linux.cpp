#include "platform/cp1256.hpp"

#include <iconv.h>

namespace platform {

std::string decode_cp1256(const std::string& bytes)
{
    iconv_t convert = iconv_open("UTF-8", "CP1256");
    if (convert == reinterpret_cast<iconv_t>(-1))
        return bytes;
    std::string out(bytes.size() * 3 + 4, '\0');
    char* in_ptr = const_cast<char*>(bytes.data());
    size_t in_left = bytes.size();
    char* out_ptr = out.data();
    size_t out_left = out.size();
    while (in_left > 0) {
        if (iconv(convert, &in_ptr, &in_left, &out_ptr, &out_left) == static_cast<size_t>(-1)) {
            // Code page 1256 has a letter for every byte; anything odd is passed over.
            ++in_ptr;
            --in_left;
        }
    }
    iconv_close(convert);
    out.resize(out.size() - out_left);
    return out;
}

}  // namespace platform
