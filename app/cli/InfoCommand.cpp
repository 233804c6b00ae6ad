// tessivo-cli info: what the program makes of an image file.
#include <cstdio>

#include "app/cli/Subcommand.h"
#include "imaging/DibBMP.h"

namespace {
// Results go to standard output and complaints to standard error, so a script can read the lines
// without filtering. Two names are as wrong as none: args.size() must be exactly 1, or the status
// is 1 before any file is opened.
int RunInfo(const std::vector<std::string>& args) {
    if (args.size() != 1) {
        std::fprintf(stderr, "tessivo-cli info: expected one IMAGE\n");
        return 1;
    }
    CDibBMP dib;
    // Everything printed below comes from what Load fills in, so a failure returns here, with the
    // text for the code left in m_nError.
    if (!dib.Load(args[0])) {
        std::fprintf(stderr, "tessivo-cli info: cannot read %s: %s\n", args[0].c_str(),
                     CDibCodec::ErrorText(dib.m_nError));
        return 1;
    }
    std::printf("format: %s\n", dib.m_pszFormat.c_str());
    std::printf("width: %d\n", dib.m_nWidth);
    std::printf("height: %d\n", dib.m_nHeight);
    std::printf("bit count: %d\n", dib.m_nBitCount);
    // The colour count is worked out from the loaded bitmap's own memory rather than kept in a
    // member, so m_hDib must hold a bitmap by now.
    std::printf("colours: %d\n", CDibCodec::NumColors(dib.m_hDib.data()));
    std::printf("header size: %d\n", dib.m_nHeaderSize);
    return 0;
}
}  // namespace

Subcommand InfoCommand() {
    return {"info", "describe an image file as the program reads it",
            "tessivo-cli info IMAGE\n\n"
            "Reads IMAGE (chosen by the last three characters of its name: bmp, dib, gif, jpg,\n"
            "png) and prints one \"name: value\" line each for: format (BMP, DIB, GIF, JPG, PNG),\n"
            "width, height, bit count (1, 4, 8 or 24), colours (entries of the colour table, 0\n"
            "for 24 bits) and header size (40; a 12-byte header is widened when read).\n"
            "Exit status 1, with the reason, when the file cannot be read.\n",
            RunInfo};
}
