/*
 * Parses the payloads of the baseline JPEG segments SOF0, DQT, DHT, DRI and SOS into their
 * records, and dumps each record to standard output. Each parse reads the window its record's
 * set_*_buffer call gave and checks the payload length before reading the fields. On the first
 * problem it writes a line through fail_of after the given file name and returns false. DQT values
 * are stored in natural order through zigzag_to_array, and DHT builds canonical Huffman codes into
 * the DC or AC slot each table names.
 */
#include "image/jpeg_marker.h"

#include <iostream>

#include "utility/failure.h"

namespace libgr {

using libutils::fail_of;

// dqt_marker_t::parse uses this table to place each value, which arrives in zig-zag order, at its
// row-major index.
const unsigned char zigzag_to_array[64] = {
    0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,  12, 19, 26, 33, 40, 48,
    41, 34, 27, 20, 13, 6,  7,  14, 21, 28, 35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23,
    30, 37, 44, 51, 58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63};

namespace {

const char broken[] = "broken JPEG data.";
const char invalid[] = "invalid JPEG data.";

// Widens a byte so that ostream prints it as a number, not as a character.
unsigned num(unsigned char v) { return v; }

void dump_list(const char* label, const unsigned char* v, unsigned n) {
  std::cout << label;
  for (unsigned i = 0; i < n; ++i) std::cout << (i ? ", " : "") << num(v[i]);
  std::cout << '\n';
}

}  // namespace

jpeg_iterator& jpeg_iterator::operator++() {
  // Without an end pointer the following byte is taken as readable. With one, the pair is only
  // looked at while m_p + 1 is inside, so a 0xFF as the last byte moves just one.
  bool next_known = !m_end || m_p + 1 < m_end;
  if (next_known && m_p[0] == 0xFF && m_p[1] == 0x00) ++m_p;
  ++m_p;
  return *this;
}

jpeg_iterator jpeg_iterator::operator++(int) {
  jpeg_iterator before = *this;
  ++*this;
  return before;
}

// ---- SOF0 ----

bool sof0_marker_t::parse(const char* name) {
  const unsigned char* p = buffer.begin();
  size_t size = buffer.size();
  // The fixed part is six bytes: precision, two-byte line count, two-byte sample count and the
  // component count.
  if (size < 6) return fail_of(name, broken);
  precision = p[0];
  lines = be16(p + 1);
  samples = be16(p + 3);
  colors = p[5];
  if (precision != 8)
    return fail_of(name, "not support JPEG data. sample_precision=", num(precision));
  // Each component takes three bytes, so colors = 3 needs 6 + 9 = 15 bytes.
  if (size < 6 + 3 * size_t(colors)) return fail_of(name, broken);
  components.resize(colors);
  // These are reset so that parsing again does not keep the maxima of an earlier frame.
  max_horiz = max_verts = 0;
  for (unsigned i = 0; i < colors; ++i) {
    component_parameter_t& c = components[i];
    c.component_id = p[6 + 3 * i];
    c.horiz_factor = p[7 + 3 * i] >> 4;
    c.verts_factor = p[7 + 3 * i] & 15;
    c.quatable_sel = p[8 + 3 * i];
    if (c.horiz_factor > max_horiz) max_horiz = c.horiz_factor;
    if (c.verts_factor > max_verts) max_verts = c.verts_factor;
  }
  // Every factor must be nonzero and divide the maximum. Maxima 2x2 with a 1x1 component pass,
  // while a factor of 3 against a maximum of 4 fails.
  for (const component_parameter_t& c : components) {
    if (c.horiz_factor == 0 || c.verts_factor == 0 || max_horiz % c.horiz_factor != 0 ||
        max_verts % c.verts_factor != 0) {
      return fail_of(name, invalid);
    }
  }
  return true;
}

void sof0_marker_t::dump() const {
  std::cout << "precision: " << num(precision) << '\n'
            << "lines: " << lines << ", samples: " << samples << '\n'
            << "colors: " << num(colors) << '\n';
  for (const component_parameter_t& c : components) {
    std::cout << "component_id: " << num(c.component_id) << '\n'
              << "horiz_factor: " << num(c.horiz_factor) << '\n'
              << "verts_factor: " << num(c.verts_factor) << '\n'
              << "quatable_sel: " << num(c.quatable_sel) << '\n';
  }
  std::cout << "max_horiz: " << max_horiz << '\n' << "max_verts: " << max_verts << std::endl;
}

// ---- DQT ----

bool dqt_marker_t::parse(const char* name) {
  const unsigned char* p = buffer.begin();
  size_t size = buffer.size();
  // Each table is 65 bytes, one Pq/Tq byte followed by 64 eight-bit values, so 130 bytes hold two
  // tables.
  if (size == 0 || size % 65 != 0) return fail_of(name, broken);
  n = static_cast<unsigned char>(size / 65);
  if (size / 65 > 4) return fail_of(name, broken);
  for (unsigned i = 0; i < n; ++i) {
    const unsigned char* t = p + 65 * i;
    unsigned pq = t[0] >> 4, tq = t[0] & 15;
    // Any byte above 15 has a nonzero precision nibble, which means 16-bit values.
    if (t[0] > 15) return fail_of(name, "not support JPEG data. DQT pq=", pq);
    if (tq >= 4) return fail_of(name, invalid);
    // A later table with the same tq overwrites the earlier one.
    for (unsigned k = 0; k < 64; ++k) tables[tq].value[zigzag_to_array[k]] = t[1 + k];
  }
  return true;
}

void dqt_marker_t::dump() const {
  std::cout << "dqt n: " << num(n) << '\n';
  // Prints all four slots, including those this segment did not set.
  for (const quantize_table_t& t : tables) dump_list("", t.value, 64);
  std::cout.flush();
}

// ---- DHT ----

bool dht_marker_t::parse(const char* name) {
  unsigned char* end = buffer.end();
  jpeg_iterator it(buffer.begin(), end);
  // A single DHT segment may hold several tables, and length counts them for this segment only.
  length = 0;
  while (it < end) {
    if (length == max_tables) return fail_of(name, broken);
    unsigned char tcth = *it++;
    table_t& entry = table[length++];
    entry.tc = tcth >> 4;
    entry.th = tcth & 15;
    if (entry.th > 1 || entry.tc > 1) return fail_of(name, broken);
    // A later table for the same class and slot replaces the earlier one.
    huffman_t& h = entry.tc == 0 ? dc_table[entry.th] : ac_table[entry.th];
    unsigned total = 0;
    for (unsigned i = 0; i < 16; ++i) {
      if (!(it < end)) return fail_of(name, broken);
      h.counts[i] = *it++;
      total += h.counts[i];
    }
    // A table codes at most the 256 byte values; 255 is what 16 bits allow.
    if (total > 255) return fail_of(name, broken);
    h.data.resize(total);
    // Codes of one length are consecutive, and the next length starts from the doubled code. With
    // counts 0, 2, 1 the length-2 codes are 0 and 1, and the length-3 code is 4 (100).
    unsigned code = 0, k = 0;
    for (unsigned len = 0; len < 16; ++len) {
      for (unsigned j = 0; j < h.counts[len]; ++j, ++k, ++code) {
        if (!(it < end)) return fail_of(name, broken);
        unsigned char symbol = *it++;
        huffman_t::data_t& d = h.data[k];
        d.code = static_cast<unsigned short>(code);
        d.data_bits = symbol & 15;
        d.run_length = symbol >> 4;
        // With no value bits, only run 0 (end of block) and run 15 (sixteen zeros) have a meaning.
        if (d.data_bits == 0 && d.run_length != 0 && d.run_length != 15) {
          return fail_of(name, "huffman table error", ": run_length=", num(d.run_length),
                         ", data_bits=", num(d.data_bits));
        }
      }
      code <<= 1;
    }
  }
  return true;
}

void dht_marker_t::clear() {
  // The counts and table[] are kept; only the code lists and the window are emptied.
  buffer.clear();
  for (huffman_t& h : dc_table) h.data.clear();
  for (huffman_t& h : ac_table) h.data.clear();
}

void dht_marker_t::dump() const {
  std::cout << "dht length: " << length << '\n';
  for (unsigned i = 0; i < length && i < max_tables; ++i) {
    const table_t& t = table[i];
    std::cout << "tc: " << num(t.tc) << ", th: " << num(t.th) << '\n';
    if (t.tc > 1 || t.th > 1) continue;
    const huffman_t& h = t.tc == 0 ? dc_table[t.th] : ac_table[t.th];
    dump_list("entries: ", h.counts, 16);
  }
  std::cout.flush();
}

// ---- DRI ----

bool dri_marker_t::parse(const char* name) {
  // The payload is exactly the two-byte restart interval.
  if (buffer.size() != 2) return fail_of(name, broken);
  intervals = be16(buffer.begin());
  return true;
}

void dri_marker_t::dump() const { std::cout << "dri intervals: " << intervals << std::endl; }

// ---- SOS ----

bool sos_marker_t::parse(const char* name) {
  const unsigned char* p = buffer.begin();
  size_t size = buffer.size();
  // The smallest scan header is the component count plus Ss, Se and Ah/Al, four bytes in all.
  if (size < 4) return fail_of(name, broken);
  ns = p[0];
  // Two bytes per component, so ns = 3 needs 10 bytes.
  if (size != 2 * size_t(ns) + 4) return fail_of(name, broken);
  elements.resize(ns);
  for (unsigned i = 0; i < ns; ++i) {
    element_t& e = elements[i];
    e.scan_element_selector = p[1 + 2 * i];
    e.dc_huffman_table_selector = p[2 + 2 * i] >> 4;
    e.ac_huffman_table_selector = p[2 + 2 * i] & 15;
    // dht_marker_t has only slots 0 and 1.
    if (e.dc_huffman_table_selector > 1 || e.ac_huffman_table_selector > 1)
      return fail_of(name, invalid);
  }
  ss = p[2 * ns + 1];
  se = p[2 * ns + 2];
  ah = p[2 * ns + 3] >> 4;
  al = p[2 * ns + 3] & 15;
  // Only a sequential scan passes: the full spectral range 0 to 63 and no successive
  // approximation.
  if (ss == 0 && se == 63 && ah == 0 && al == 0) return true;
  return fail_of(name, "constant value illegal. ss=", num(ss), ", se=", num(se), ", ah=", num(ah),
                 ", al=", num(al));
}

void sos_marker_t::dump() const {
  std::cout << "ns: " << num(ns) << '\n';
  for (const element_t& e : elements) {
    std::cout << "scan element selector: " << num(e.scan_element_selector) << '\n'
              << "dc huffman table selector: " << num(e.dc_huffman_table_selector) << '\n'
              << "ac huffman table selector: " << num(e.ac_huffman_table_selector) << '\n';
  }
  std::cout.flush();
}

}  // namespace libgr
