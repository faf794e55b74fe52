// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

namespace Zandrel {

// libjpeg reports a fatal error by calling back; this jumps back to the setjmp
// of the encoder or decoder with the library's message. So does the warning that
// the data ran out (the decoder would fill the rest of the picture with gray),
// marked as such so that the decoder says it in the user's language; other
// warnings are dropped.
struct JpegErrors {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
    bool cutShort;
};

// Installs the handlers on a codec's error manager and returns it for `info.err`.
jpeg_error_mgr* InstallJpegErrors(JpegErrors& errors);

} // namespace Zandrel
