/*
 * Turns libjpeg's fatal errors into a longjmp to the caller's setjmp point, leaving the message in
 * JpegErrors.
 */
#include "platform/JpegErrors.h"

namespace Zandrel {

namespace {

[[noreturn]] void OnError(j_common_ptr info)
{
    // Works only while the manager is the first member of JpegErrors.
    auto* errors = reinterpret_cast<JpegErrors*>(info->err);
    (*info->err->format_message)(info, errors->message);
    std::longjmp(errors->jump, 1);
}

void OnMessage(j_common_ptr) {}

} // namespace

jpeg_error_mgr* InstallJpegErrors(JpegErrors& errors)
{
    jpeg_error_mgr* manager = jpeg_std_error(&errors.manager);
    manager->error_exit = OnError;
    manager->output_message = OnMessage;
    return manager;
}

} // namespace Zandrel
