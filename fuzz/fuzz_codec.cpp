// The text codec: any text encodes and decodes back to itself when code page
// 936 holds it, and any stored text decodes without harm.
#include "core/codec.h"
#include "core/settings.h"

#include <cstdint>
#include <cstdlib>

using namespace quillon;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QString text = QString::fromUtf8(bytes);
    static const QString key = textKey();
    static const QString alphabet = QLatin1String(kVendorAlphabet);

    if (toCodePage936(text)) {
        if (DecodeText(EncodeText(text, key), key) != text)
            abort();
        if (DecodeVendorText(EncodeVendorText(text, alphabet), alphabet) != text)
            abort();
    }
    // Stored texts may be damaged: decoding anything must stay safe.
    DecodeText(text, key);
    DecodeVendorText(text, alphabet);
    if (const auto decoded = fromCodePage936(bytes))
        toCodePage936(*decoded);
    return 0;
}
