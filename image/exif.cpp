/*
 * Reads a JPEG's Exif APP1 block into tag tables. app1_marker_t::parse checks the Exif prefix and
 * hands the TIFF block after it to tiff_header_t. That parser chooses the byte order from the
 * header, reads the 0th IFD, follows its Exif and GPS pointers, then reads the optional 1st IFD
 * and the thumbnail window it points to. All byte_window_t fields are views into one shared
 * buffer, and byteorder is heap-owned and replaced on every parse. For each entry, taker checks
 * the tag, applies a rule and stores the decoded value into the matching field.
 */
#include "image/exif.h"

#include <algorithm>
#include <cstring>

#include "image/ifd_entry.h"
#include "utility/failure.h"

namespace libgr {

// Size in bytes of one value, indexed by type code 0 to 13; this is why entries with a type above
// 13 are skipped or end a scan below.
const unsigned int exiftypesize[14] = {0, 1, 1, 2, 4, 8, 0, 1, 2, 4, 8, 0, 0, 4};

// ---- reading a value into its field ----

namespace ExifType {
namespace detail {

// Does nothing unless t is this taker's tag. number stores one 16-bit value, pair stores two, and
// upto2 stores as many as fit in at most 4 bytes.
void taker::operator()(unsigned short t, const char*, std::vector<uint16_t>& f, rule_t rule) const {
  if (t != tag) return;
  if (rule == rule_t::number) {
    // A null from at(2) leaves f unchanged, so a short value never replaces an earlier one.
    if (const unsigned char* p = at(2)) f.assign(1, order.tohs(load16(p)));
  } else if (rule == rule_t::pair) {
    if (const unsigned char* p = at(4)) f = {order.tohs(load16(p)), order.tohs(load16(p + 2))};
  } else if (rule == rule_t::upto2) {
    if (length > 4 || !holds(value, 0, length)) return;
    // An odd length rounds down: a length of 3 gives one value.
    f.resize(length / 2);
    for (size_t i = 0; i < f.size(); ++i) f[i] = order.tohs(load16(value.begin() + 2 * i));
  }
}

void taker::operator()(unsigned short t, const char*, std::vector<uint32_t>& f, rule_t) const {
  if (t != tag) return;
  if (const unsigned char* p = at(4)) f.assign(1, order.tohl(load32(p)));
}

void taker::operator()(unsigned short t, const char*, std::vector<rational_t>& f, rule_t) const {
  if (t != tag) return;
  if (const unsigned char* p = at(8))
    f.assign(1, rational_t{order.tohl(load32(p)), order.tohl(load32(p + 4))});
}

void taker::operator()(unsigned short t, const char*, std::vector<srational_t>& f, rule_t) const {
  if (t != tag) return;
  if (const unsigned char* p = at(8)) {
    // The bits are read as unsigned and cast to signed, so 0xFFFFFFFF becomes -1.
    f.assign(1, srational_t{static_cast<int32_t>(order.tohl(load32(p))),
                            static_cast<int32_t>(order.tohl(load32(p + 4)))});
  }
}

void taker::operator()(unsigned short t, const char*, std::string& f, rule_t rule) const {
  if (t != tag) return;
  // Never more characters than the bytes really there.
  size_t avail = static_cast<size_t>(std::min<uint64_t>(length, value.size()));
  const char* p = reinterpret_cast<const char*>(value.begin());
  switch (rule) {
    // f has avail bytes, all zero. At most length-1 of them are copied, stopping at the first NUL.
    // A length of 6 holding "abc" gives "abc" followed by three NULs.
    case rule_t::padded: {
      f.assign(avail, '\0');
      size_t limit = length == 0 ? 0 : std::min<uint64_t>(length - 1, avail);
      for (size_t k = 0; k < limit && p[k]; ++k) f[k] = p[k];
      break;
    }
    case rule_t::date:
      // Needs at least 20 bytes. f is then always 20 characters long, and the 20th stays NUL.
      if (at(20)) {
        f.assign(20, '\0');
        for (size_t k = 0; k < 19 && p[k]; ++k) f[k] = p[k];
      }
      break;
    // Stops at the first NUL within avail. An empty window gives "", and p is never read.
    case rule_t::trimmed: f.assign(p, avail ? strnlen(p, avail) : 0); break;
    case rule_t::exact: f.assign(p, avail); break;
    default: break;
  }
}

void taker::operator()(unsigned short t, const char*, byte_window_t& f, rule_t) const {
  // Keeps the window itself, so the bytes stay in the parsed buffer and are not copied.
  if (t == tag) f = value;
}

}  // namespace detail
}  // namespace ExifType

// ---- app1_marker_t ----

bool app1_marker_t::is_exif() const {
  // The five bytes are compared, including the final zero.
  static const unsigned char exif[5] = {'E', 'x', 'i', 'f', 0};
  return holds(payload, 0, 5) && std::memcmp(payload.begin(), exif, 5) == 0;
}

bool app1_marker_t::parse(const char* name) {
  if (!is_exif()) return false;
  byte_window_t block;
  // The TIFF block starts at byte 6 of the payload and runs to its end.
  subwindow(block, payload, 6, payload.size());
  tiff_header.set_tiff_buffer(block);
  return tiff_header.parse(name);
}

void app1_marker_t::clear() {
  payload.clear();
  tiff_header.clear();
}

// ---- tiff_header_t ----

using app1_tiff = app1_marker_t::tiff_header_t;

// Clears the window fields that parse fills in again. The tag tables and byteorder stay until
// clear() or the next parse.
void app1_tiff::set_tiff_buffer(byte_window_t& block) {
  thumbnail.clear();
  ifd_1st.clear();
  ifd_gps.clear();
  ifd_exif.clear();
  ifd_0th.clear();
  tiff = block;
}

bool app1_tiff::is_intel() const { return holds(tiff, 0, 2) && tiff[0] == 'I' && tiff[1] == 'I'; }

bool app1_tiff::is_motorola() const {
  return holds(tiff, 0, 2) && tiff[0] == 'M' && tiff[1] == 'M';
}

// byteorder is owned here. Deleting it and setting it to null keeps a second call harmless.
void app1_tiff::byteorderclear() {
  delete byteorder;
  byteorder = nullptr;
}

void app1_tiff::clear() {
  byteorderclear();
  for (byte_window_t* w :
       {&tiff, &ifd_0th, &ifd_exif, &ifd_gps, &ifd_1st, &ifd_makernote, &ifd_olympus3_equipment,
        &ifd_olympus3_camerasettings, &ifd_olympus3_focusinfo, &thumbnail}) {
    w->clear();
  }
  tag_0th.clear();
  tag_exif.clear();
  tag_gps.clear();
  tag_1st.clear();
  tag_olympus.clear();
  tag_olympus3_equipment.clear();
  tag_olympus3_camerasettings.clear();
  tag_olympus3_focusinfo.clear();
  tag_pentax5.clear();
}

// The order of checks matters: size first, then the byte-order mark, then the value 42 read in
// that order, then the offset of the 0th IFD at byte 4.
bool app1_tiff::parse(const char* name) {
  m_name = name;
  uint64_t size = tiff.size();
  if (size < 8) return fail("too few tiff header size.");
  byteorderclear();
  if (is_intel()) {
    byteorder = new libutils::intel_byteorder;
  } else if (is_motorola()) {
    byteorder = new libutils::motorola_byteorder;
  } else {
    return fail("byteorder mark not recognized.");
  }
  const libutils::byteorder& order = *byteorder;
  if (read_u16(order, tiff, 2) != 42) return fail("not tiff(0x00, 0x2a).");

  uint64_t p = order.tohl(load32(tiff.begin() + 4));
  if (!holds(tiff, p, 2)) return fail("value over, offset ", p, " tiff size: ", size);
  uint64_t n = read_u16(order, tiff, p);
  // An IFD is a count, n 12-byte entries and a 4-byte next offset: n=3 gives a window of 40 bytes.
  subwindow(ifd_0th, tiff, p, 12 * n + 4);
  if (!parse_0th_ifd(ifd_0th)) return false;

  // The 1st IFD (the thumbnail) is optional: a next-IFD offset that is
  // missing or points outside the block just means there is none.
  uint64_t next = p + 2 + 12 * n;
  if (!holds(tiff, next, 4)) return true;
  uint64_t q = order.tohl(load32(tiff.begin() + next));
  // An offset of 0 or one outside the block means there is no thumbnail, so the parse still
  // succeeds.
  if (q == 0 || !holds(tiff, q, 2)) return true;
  uint64_t m = read_u16(order, tiff, q);
  subwindow(ifd_1st, tiff, q, 12 * m + 4);
  return parse_1st_ifd(ifd_1st);
}

bool app1_tiff::parse_0th_ifd(byte_window_t& ifd) {
  if (!byteorder) return false;
  const libutils::byteorder& order = *byteorder;
  uint64_t size = tiff.size();
  if (!holds(ifd, 0, 2)) return fail("value over, offset: ", 0, " ifd size: ", ifd.size());
  unsigned n = read_u16(order, ifd, 0);
  for (unsigned k = 0; k < n; ++k) {
    uint64_t at = 2 + 12 * uint64_t(k);
    if (!holds(ifd, at, 12)) return fail("value over, offset: ", at + 8, " ifd size: ", ifd.size());
    ifd_entry_t e = read_ifd_entry(order, ifd, at);
    // An unknown type skips only that entry here, while the Exif IFD stops at one.
    if (e.type > 13) continue;
    byte_window_t value;
    // A small value is stored in the entry itself, so it is cut from the IFD window and not from
    // the whole block.
    if (e.inline_value()) {
      subwindow(value, ifd, e.field, e.length);
    } else {
      uint64_t v = ifd_value_offset(order, ifd, e);
      if (v > size) return fail("value over, offset ", v, " tiff size: ", size);
      subwindow(value, tiff, v, e.length);
    }
    // The thumbnail's two tags belong to the 1st IFD only.
    if (e.tag != 0x0201 && e.tag != 0x0202)
      ExifType::take_tag(tag_0th, e.tag, value, e.length, order);
  }

  // Entries come first because the Exif pointer is itself one of the 0th IFD's tags.
  if (!tag_0th.exif_ifd_pointer.empty()) {
    uint64_t e = tag_0th.exif_ifd_pointer[0];
    if (!holds(tiff, e, 2)) return fail("exif_ifd_offset size exceed: ", e, " > ", size);
    uint64_t x = read_u16(order, tiff, e);
    // The whole Exif IFD, including its 4-byte next offset, must fit in the block.
    uint64_t end = e + 12 * x + 4;
    if (end > size) return fail("exif ifd size exceed: ", end, " > ", size);
    subwindow(ifd_exif, tiff, e, 12 * x + 4);
    if (!parse_exif_ifd(ifd_exif)) return false;
  }

  if (!tag_0th.gps_info_ifd_pointer.empty()) {
    uint64_t g = tag_0th.gps_info_ifd_pointer[0];
    uint64_t y = read_u16(order, tiff, g);
    uint64_t end = g + 12 * y + 4;
    if (!holds(tiff, g, 2) || end > size) return fail("gps_ifd size exceed: ", end, " > ", size);
    // Only the GPS window is cut; its entries are not taken into tag_gps here.
    subwindow(ifd_gps, tiff, g, 12 * y + 4);
  }

  // The maker note runs last, once tag_exif has been filled by the Exif IFD.
  return parse_makernote();
}

bool app1_tiff::parse_exif_ifd(byte_window_t& ifd) {
  if (!byteorder) return false;
  const libutils::byteorder& order = *byteorder;
  uint64_t size = tiff.size();
  if (!holds(ifd, 0, 2)) return fail("too few ifd area", 2, " > ", ifd.size());
  unsigned n = read_u16(order, ifd, 0);
  for (unsigned k = 0; k < n; ++k) {
    uint64_t end = 14 + 12 * uint64_t(k);
    if (ifd.size() < end) return fail("too few ifd area", end, " > ", ifd.size());
    ifd_entry_t e = read_ifd_entry(order, ifd, end - 12);
    // Returns success: the entries taken so far are kept.
    if (e.type > 13) return true;  // nothing after an unknown type is trusted
    byte_window_t value;
    if (e.inline_value()) {
      subwindow(value, ifd, e.field, e.length);
    } else {
      uint64_t v = ifd_value_offset(order, ifd, e);
      // Both the offset and the end are checked: v=100, length=20 over a block of 110 fails.
      if (v + e.length > size)
        return fail("offset+size over: ", v, ", ", e.length, ", tiff size: ", size);
      subwindow(value, tiff, v, e.length);
    }
    ExifType::take_tag(tag_exif, e.tag, value, e.length, order);
  }
  return true;
}

bool app1_tiff::parse_gps_ifd(byte_window_t&) { return true; }

bool app1_tiff::parse_1st_ifd(byte_window_t& ifd) {
  if (!byteorder) return false;
  const libutils::byteorder& order = *byteorder;
  unsigned n = read_u16(order, ifd, 0);
  for (unsigned k = 0; k < n; ++k) {
    uint64_t at = 2 + 12 * uint64_t(k);
    if (!holds(ifd, at, 12)) break;
    ifd_entry_t e = read_ifd_entry(order, ifd, at);
    if (e.type > 13) break;
    // Only the two thumbnail tags are taken here, and only when their values are inline.
    if ((e.tag != 0x0201 && e.tag != 0x0202) || !e.inline_value()) continue;
    byte_window_t value;
    subwindow(value, ifd, e.field, e.length);
    ExifType::take_tag(tag_1st, e.tag, value, e.length, order);
  }
  const std::vector<uint32_t>& start = tag_1st.jpeg_interchange_format;
  const std::vector<uint32_t>& length = tag_1st.jpeg_interchange_format_length;
  // A thumbnail that begins past the block, or has no bytes, is none.
  if (!start.empty() && !length.empty() && start[0] < tiff.size() && length[0] > 0)
    subwindow(thumbnail, tiff, start[0], length[0]);
  return true;
}

}  // namespace libgr
