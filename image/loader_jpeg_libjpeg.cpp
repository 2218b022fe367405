/*
 * Connects libjpeg to the library's reporting. set_error_record installs a record whose fatal exit
 * reports the stream's name and libjpeg's text through fail_jpeg, keeps that text for the thread,
 * then longjmps to err.jump, which the caller must have armed with setjmp before calling libjpeg.
 * Warnings are reported and decoding goes on. find_row maps image layouts to libjpeg colour spaces
 * through one table.
 */
#include "image/loader_jpeg_libjpeg.h"

#include "utility/failure.h"

namespace libgr {
namespace detail {

namespace {

// Only 8-bit unsigned layouts appear. A four-component stream such as CMYK matches no row, so
// find_row gives null for it.
const desc_row_t jpeg_info_desc_table[] = {
    {IMAGE_FORMAT_RGB, IMAGE_TYPE_UINT, IMAGE_BITS_8, JCS_RGB, 3},
    {IMAGE_FORMAT_YCbCr, IMAGE_TYPE_UINT, IMAGE_BITS_8, JCS_YCbCr, 3},
    {IMAGE_FORMAT_GRAYSCALE, IMAGE_TYPE_UINT, IMAGE_BITS_8, JCS_GRAYSCALE, 1},
};

// Index 0 is message code JERR_SCAN_LIMIT, since the first and last addon codes are equal. libjpeg
// fills the %d from the error's parameters.
const char* const addon_messages[] = {"JPEG image has more than %d scans", nullptr};

// A warning, which never stops the decoding: libjpeg's text after the
// stream's name, so that a worker's line tells whose it is.
void my_output_message(j_common_ptr cinfo) {
  const error_record_t* err = reinterpret_cast<const error_record_t*>(cinfo->err);
  char text[JMSG_LENGTH_MAX];
  (*cinfo->err->format_message)(cinfo, text);
  libutils::fail_of(nameof(err->data), text);
}

void my_error_exit(j_common_ptr cinfo) {
  error_record_t* err = reinterpret_cast<error_record_t*>(cinfo->err);
  char text[JMSG_LENGTH_MAX];
  (*cinfo->err->format_message)(cinfo, text);
  fail_jpeg(nameof(err->data), text);
  // error_exit must not return to libjpeg. The jump lands at the caller's setjmp with the value 1.
  longjmp(err->jump, 1);
}

}  // namespace

namespace {

thread_local std::string t_last_error;
thread_local bool t_told = false;

}  // namespace

void note_jpeg_error(const char* text, bool told) {
  // Null text is kept as an empty string.
  t_last_error = text ? text : "";
  t_told = told;
}

bool fail_jpeg(const char* name, const char* text) {
  note_jpeg_error(text);
  // An unnamed stream drops the name in front of both lines.
  if (*name == '\0') return libutils::fail(": error detected.", libutils::line_break, text);
  return libutils::fail(name, ": error detected.", libutils::line_break, name, ": ", text);
}

const char* nameof(const jpegdata_t* data) { return data && data->name ? data->name : ""; }

jpeg_error_mgr* set_error_record(error_record_t& err, const jpegdata_t* data) {
  jpeg_std_error(&err.pub);
  err.pub.error_exit = my_error_exit;
  err.pub.output_message = my_output_message;
  err.pub.addon_message_table = addon_messages;
  err.pub.first_addon_message = JERR_SCAN_LIMIT;
  err.pub.last_addon_message = JERR_SCAN_LIMIT;
  err.data = data;
  return &err.pub;
}

const desc_row_t* find_row(const image_desc_t& desc) {
  for (const desc_row_t& row : jpeg_info_desc_table) {
    if (row.format == desc.format && row.type == desc.type && row.bits == desc.bits) {
      return &row;
    }
  }
  return nullptr;
}

const desc_row_t* find_row(int components, J_COLOR_SPACE space) {
  for (const desc_row_t& row : jpeg_info_desc_table)
    if (row.components == components && row.color_space == space) return &row;
  return nullptr;
}

}  // namespace detail

const std::string& last_jpeg_error() { return detail::t_last_error; }

bool last_jpeg_error_told() { return detail::t_told; }

// Clears both values, so a check after a later call never sees an older failure.
void forget_jpeg_error() {
  detail::t_last_error.clear();
  detail::t_told = false;
}

}  // namespace libgr
