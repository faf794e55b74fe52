// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/io/JpegErrors.h"

#include <jerror.h>

namespace Zandrel {

namespace {

[[noreturn]] void OnError(j_common_ptr info)
{
    // The cast holds because manager is the first member of JpegErrors, so both share one address.
    auto* errors = reinterpret_cast<JpegErrors*>(info->err);
    (*info->err->format_message)(info, errors->message);
    std::longjmp(errors->jump, 1);
}

void OnMessage(j_common_ptr) {}

void OnEmit(j_common_ptr info, int level)
{
    const int code = info->err->msg_code;
    // Warnings come with level -1, trace messages with 0 or more.
    if (level < 0 && (code == JWRN_HIT_MARKER || code == JWRN_JPEG_EOF)) {
        auto* errors = reinterpret_cast<JpegErrors*>(info->err);
        errors->cutShort = true;
        std::longjmp(errors->jump, 1);
    }
}

} // namespace

jpeg_error_mgr* InstallJpegErrors(JpegErrors& errors)
{
    // The defaults must go in first: they supply the format_message that OnError calls, and would
    // overwrite the three handlers below.
    jpeg_error_mgr* manager = jpeg_std_error(&errors.manager);
    manager->error_exit = OnError;
    manager->output_message = OnMessage;
    manager->emit_message = OnEmit;
    return manager;
}

} // namespace Zandrel
