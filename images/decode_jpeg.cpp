// JPEG through libjpeg's IJG 6b interface, decoded from memory. Colour files come out as RGB, grayscale
// files are spread to grey RGB, CMYK files (stored inverted, the Adobe way) are multiplied out to RGB.
//
// A fatal library error jumps back here (setjmp/longjmp, the library's own recovery scheme) and ends the
// decode with a status instead of ending the process. The function that calls setjmp keeps only plain
// C data on its frame, so the jump skips no destructor.

#include <csetjmp>
#include <cstddef>
#include <cstdio>
#include <cstring>

#include "images/image_decoder.h"
#include "images/mul_table.h"

// jpeglib.h needs FILE and size_t declared before it.
#include <jerror.h>
#include <jpeglib.h>

namespace {
struct RecoveringErrors {
  jpeg_error_mgr base;
  std::jmp_buf exitPoint;
};

void LeaveDecoder(j_common_ptr info) {
  (*info->err->output_message)(info);
  std::longjmp(reinterpret_cast<RecoveringErrors*>(info->err)->exitPoint, 1);
}

// Hands the library the whole file at once. Should it ask for more, the data is truncated: it gets a
// warning and an end-of-image marker, so it finishes the picture with what it has.
struct MemorySource {
  jpeg_source_mgr base;
  const JOCTET* data;
  size_t length;
  bool handedOver;
};

const JOCTET END_OF_IMAGE[2] = {0xFF, JPEG_EOI};

void InitSource(j_decompress_ptr) {}
void TermSource(j_decompress_ptr) {}

boolean FillInputBuffer(j_decompress_ptr info) {
  MemorySource* source = reinterpret_cast<MemorySource*>(info->src);
  if (source->length == 0) ERREXIT(info, JERR_INPUT_EMPTY);
  if (!source->handedOver) {
    source->base.next_input_byte = source->data;
    source->base.bytes_in_buffer = source->length;
    source->handedOver = true;
  } else {
    WARNMS(info, JWRN_JPEG_EOF);
    source->base.next_input_byte = END_OF_IMAGE;
    source->base.bytes_in_buffer = sizeof END_OF_IMAGE;
  }
  return TRUE;
}

void SkipInputData(j_decompress_ptr info, long count) {
  if (count <= 0) return;
  jpeg_source_mgr* source = info->src;
  if (static_cast<size_t>(count) > source->bytes_in_buffer) {
    WARNMS(info, JWRN_JPEG_EOF);
    source->next_input_byte += source->bytes_in_buffer;
    source->bytes_in_buffer = 0;
    return;
  }
  source->next_input_byte += count;
  source->bytes_in_buffer -= static_cast<size_t>(count);
}

void AttachMemorySource(j_decompress_ptr info, const uint8_t* data, size_t length) {
  MemorySource* source = static_cast<MemorySource*>(
      (*info->mem->alloc_small)(reinterpret_cast<j_common_ptr>(info), JPOOL_PERMANENT, sizeof(MemorySource)));
  source->base.init_source = InitSource;
  source->base.fill_input_buffer = FillInputBuffer;
  source->base.skip_input_data = SkipInputData;
  source->base.resync_to_restart = jpeg_resync_to_restart;
  source->base.term_source = TermSource;
  source->base.next_input_byte = nullptr;
  source->base.bytes_in_buffer = 0;
  source->data = data;
  source->length = length;
  source->handedOver = false;
  info->src = &source->base;
}

// Collects the decoded scanlines, one at a time, into one buffer from the library's image pool.
struct RowSink {
  JSAMPLE* image;
  JSAMPARRAY row;
  size_t rowBytes;
  JDIMENSION rowsRead;
};

void CreateRowSink(j_decompress_ptr info, RowSink& sink) {
  jpeg_calc_output_dimensions(info);
  j_common_ptr common = reinterpret_cast<j_common_ptr>(info);
  sink.rowBytes = size_t{info->output_width} * info->output_components;
  sink.image = static_cast<JSAMPLE*>(
      (*info->mem->alloc_large)(common, JPOOL_IMAGE, sink.rowBytes * info->output_height));
  sink.row = (*info->mem->alloc_sarray)(common, JPOOL_IMAGE, static_cast<JDIMENSION>(sink.rowBytes), 1);
  sink.rowsRead = 0;
}

void ReadAllRows(j_decompress_ptr info, RowSink& sink) {
  while (info->output_scanline < info->output_height) {
    if (jpeg_read_scanlines(info, sink.row, 1) != 1) break;  // only a suspending source returns 0
    std::memcpy(sink.image + sink.rowBytes * sink.rowsRead++, sink.row[0], sink.rowBytes);
  }
}

// One pass from the sink's samples to 0x00RRGGBB pixels.
void ConvertSamples(const JSAMPLE* in, int components, size_t count, uint32_t* out) {
  switch (components) {
    case 1:
      for (size_t i = 0; i < count; ++i, ++in) out[i] = uint32_t{in[0]} * 0x010101u;
      break;
    case 3:
      for (size_t i = 0; i < count; ++i, in += 3)
        out[i] = uint32_t{in[0]} << 16 | uint32_t{in[1]} << 8 | in[2];
      break;
    default: {  // inverted CMYK: each stored channel times the stored black
      for (size_t i = 0; i < count; ++i, in += 4) {
        const uint8_t* black = MulRow(in[3]);
        out[i] = uint32_t{black[in[0]]} << 16 | uint32_t{black[in[1]]} << 8 | black[in[2]];
      }
      break;
    }
  }
}

// The colour space the file is decoded to, or JCS_UNKNOWN when it is none we can turn into RGB.
J_COLOR_SPACE OutputSpaceFor(J_COLOR_SPACE fileSpace) {
  switch (fileSpace) {
    case JCS_GRAYSCALE:
      return JCS_GRAYSCALE;
    case JCS_YCbCr:
    case JCS_RGB:
      return JCS_RGB;
    case JCS_CMYK:
    case JCS_YCCK:
      return JCS_CMYK;
    default:
      return JCS_UNKNOWN;
  }
}
}  // namespace

DecodeStatus DecodeJpeg(ImageReader& reader) {
  jpeg_decompress_struct info;
  RecoveringErrors errors;
  info.err = jpeg_std_error(&errors.base);
  errors.base.error_exit = LeaveDecoder;
  if (setjmp(errors.exitPoint)) {
    jpeg_destroy_decompress(&info);
    return DECODE_NOT_THIS_FORMAT;
  }
  jpeg_create_decompress(&info);
  AttachMemorySource(&info, reader.fileBytes, reader.fileSize);
  jpeg_read_header(&info, TRUE);

  DecodeStatus status = DECODE_OK;
  const J_COLOR_SPACE outputSpace = OutputSpaceFor(info.jpeg_color_space);
  if (outputSpace == JCS_UNKNOWN) status = DECODE_UNSUPPORTED_VARIANT;
  if (status == DECODE_OK) status = reader.AllocatePixels(info.image_width, info.image_height);
  if (status != DECODE_OK) {
    jpeg_destroy_decompress(&info);
    return status;
  }
  info.out_color_space = outputSpace;

  RowSink sink;
  CreateRowSink(&info, sink);
  jpeg_start_decompress(&info);
  ReadAllRows(&info, sink);
  ConvertSamples(sink.image, info.output_components, size_t{info.output_width} * info.output_height,
                 reader.pixels);
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  return DECODE_OK;
}
