// tessivo-cli convert: one image file to another format, as the program saves its images.
#include <cstdio>

#include "app/cli/Subcommand.h"
#include "imaging/DibBMP.h"

namespace {
int RunConvert(const std::vector<std::string>& args) {
    if (args.size() != 2) {
        std::fprintf(stderr, "tessivo-cli convert: expected IN and OUT\n");
        return 1;
    }
    CDibBMP dib;
    // Into a GIF file a 24-bit picture goes reduced as it is read, never held whole.
    const bool toGif = CDibCodec::GetFileType(args[1]) == kDibFileGif;
    if (!(toGif ? dib.LoadForGif(args[0]) : dib.Load(args[0]))) {
        std::fprintf(stderr, "tessivo-cli convert: cannot read %s: %s\n", args[0].c_str(),
                     CDibCodec::ErrorText(dib.m_nError));
        return 1;
    }
    if (!dib.Save(args[1], 75, -1)) {
        std::fprintf(stderr, "tessivo-cli convert: nothing written to %s: %s\n", args[1].c_str(),
                     CDibCodec::ErrorText(dib.m_nError));
        return 1;
    }
    return 0;
}
}  // namespace

Subcommand ConvertCommand() {
    return {"convert", "read an image file and write it in another format",
            "tessivo-cli convert IN OUT\n\n"
            "Reads IN and writes it to OUT in the format that the last three characters of each\n"
            "name select (bmp, dib, gif, jpg, png, in any letter case), JPEG at quality 75, as\n"
            "the program saves its images. An existing OUT is replaced only once the new file is\n"
            "complete. Exit status 1, with the reason, when nothing was written.\n",
            RunConvert};
}
