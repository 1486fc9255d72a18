// vrn image: decodes an image the way the show does and writes it, its converted texture or a derived
// table as PNG; or prints what the decoder makes of a file.

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>

#include "archive/data_archive.h"
#include "images/image_decoder.h"
#include "images/mul_table.h"
#include "images/tex_map.h"
#include "platform/message_box.h"
#include "tools/command.h"
#include "tools/options.h"
#include "tools/png_writer.h"

namespace {
const char USAGE[] =
    "usage: vrn image decode [--data ARCHIVE|DIR] [--software|--hardware [--wrap] [--negative] [--big]]\n"
    "                        [--transmission|--offsets] NAME OUT.png\n"
    "       vrn image info [--data ARCHIVE|DIR] NAME\n"
    "\n"
    "decode  decodes NAME as the show does (from the archive when --data names one, else from plain\n"
    "        files, relative to DIR when given) and writes the picture as PNG.\n"
    "        --software, --hardware  write the texture as converted for that render mode\n"
    "        --wrap                  the stage repeats in both directions\n"
    "        --negative              the stage's negative image\n"
    "        --big                   the surface's big-texture option (software: row table, no resample)\n"
    "        --transmission          write the transmission (luminance) bytes as a grey PNG\n"
    "        --offsets               write the offset map as a 16-bit grey PNG (raw 16-bit distances)\n"
    "info    prints the image type, decode status, width and height of NAME.\n";

// A type without a case prints as "unknown"; Info prints the number beside it, so the value itself
// still shows.
const char* TypeName(ImageType type) {
  switch (type) {
    case IMAGE_BMP:
      return "bmp";
    case IMAGE_TGA:
      return "tga";
    case IMAGE_FIX:
      return "fix";
    case IMAGE_JPEG:
      return "jpeg";
    case IMAGE_ILBM:
      return "ilbm";
    case IMAGE_FFC:
      return "ffc";
    default:
      return "unknown";
  }
}

// The switch has no default, so a compiler that checks enum switches can point out a status added
// without a text. A value outside the cases reaches the last return. Info prints the text and also
// uses it as the reason when a decode fails.
const char* StatusName(DecodeStatus status) {
  switch (status) {
    case DECODE_OK:
      return "decoded";
    case DECODE_NOT_THIS_FORMAT:
      return "not this format or damaged";
    case DECODE_UNSUPPORTED_VARIANT:
      return "unsupported variant";
    case DECODE_NO_SOURCE:
      return "not found";
    case DECODE_NO_PIXELS:
      return "no pixels";
    case DECODE_UNSUPPORTED_DEPTH:
      return "unsupported depth";
    case DECODE_NO_MODULE:
      return "no decoder for this type";
  }
  return "unknown status";
}

// What Decode takes from the command line apart from the data source. By the time it is used, at
// most one of software and hardware is set, and at most one of transmission and offsets.
struct DecodeRequest {
  std::string name, out;
  bool software = false, hardware = false;
  StageConversion stage;
  bool transmission = false, offsets = false;
};

// The reason the PNG file was not written, empty when it was.
std::string WriteResult(TexMap& map, const DecodeRequest& request) {
  // Any conversion has already run, so with --software or --hardware the table is built from the
  // map as converted, and the PNG takes its width, height and row length from that map.
  if (request.transmission) {
    BuildTransparency(map);
    return WriteGreyPng(request.out, map.transmission, map.width, map.height, map.rowLength);
  }
  if (request.offsets) {
    BuildOffsetMap(map);
    return WriteGreyPng(request.out, map.offsets, map.width, map.height, map.rowLength);
  }
  // Without a table option the texels go out as they stand: the decoded picture, or the converted
  // texture when a render mode was given.
  return WritePng(request.out, map.texels, map.width, map.height, map.rowLength);
}

int Decode(ArgList& args) {
  // The options are all taken before RejectUnknownOptions looks at what is left, so a new option
  // must be taken above that call too.
  const std::string data = args.TakeValue("--data").value_or("");
  DecodeRequest request;
  request.software = args.TakeFlag("--software");
  request.hardware = args.TakeFlag("--hardware");
  const bool wrap = args.TakeFlag("--wrap");
  request.stage.negativeImage = args.TakeFlag("--negative");
  request.stage.bigTexture = args.TakeFlag("--big");
  request.transmission = args.TakeFlag("--transmission");
  request.offsets = args.TakeFlag("--offsets");
  if (wrap) request.stage.wrapU = request.stage.wrapV = WRAP_REPEAT;
  if (args.RejectUnknownOptions() || args.failed()) return CommandError("image decode", args.error());
  if (args.positional().size() != 2)
    return CommandError("image decode", "needs NAME and OUT.png (see --help)");
  if (request.software && request.hardware)
    return CommandError("image decode", "--software or --hardware, not both");
  // These three only change request.stage, which nothing but the two conversions reads. Without a
  // render mode they would have no effect on the PNG, so --big alone ends here.
  if ((wrap || request.stage.negativeImage || request.stage.bigTexture) && !request.software &&
      !request.hardware)
    return CommandError("image decode", "--wrap, --negative and --big need --software or --hardware");
  if (request.transmission && request.offsets)
    return CommandError("image decode", "--transmission or --offsets, not both");
  request.name = args.positional()[0];
  // The output is named relative to where the command was started, even when --data changes directory.
  request.out = std::filesystem::absolute(args.positional()[1]).string();
  if (std::string problem = OpenDataSource(data); !problem.empty())
    return CommandError("image decode", problem);

  std::string message;
  // Text the decode sends to a message box is caught here for the error line; if several arrive,
  // the last one stays. The handler refers to the local `message`, so the previous handler must be
  // back in place before this function returns.
  MessageBoxHandler previous =
      SetMessageBoxHandler([&message](const char* text, const char*) { message = text; });
  TexMap map;
  const bool decoded = GENERIC::DecodeBuffer(map, request.name.c_str());
  SetMessageBoxHandler(previous);
  if (!decoded) {
    map.Release();
    return CommandError(
        "image decode",
        request.name + ": " + (message.empty() ? "not found in the archive or on disk" : message));
  }
  // At most one of these runs. The hardware conversion gets default-constructed limits, as this
  // command opens no device to take them from.
  if (request.software) ConvertForSoftware(map, request.stage);
  if (request.hardware) ConvertForHardware(map, request.stage, TextureLimits{});
  // The outcome is kept so that the map is released first, whether or not the write succeeded.
  const std::string failure = WriteResult(map, request);
  map.Release();
  if (!failure.empty()) return CommandError("image decode", failure);
  return 0;
}

// Calls DecodeImageFile itself instead of GENERIC::DecodeBuffer, which gives it a status to report
// where Decode has only true or false.
int Info(ArgList& args) {
  const std::string data = args.TakeValue("--data").value_or("");
  if (args.RejectUnknownOptions() || args.failed()) return CommandError("image info", args.error());
  if (args.positional().size() != 1) return CommandError("image info", "needs one NAME (see --help)");
  const std::string name = args.positional()[0];
  if (std::string problem = OpenDataSource(data); !problem.empty())
    return CommandError("image info", problem);
  ImageReader reader;
  const DecodeStatus status = DecodeImageFile(reader, name.c_str());
  if (status == DECODE_NO_SOURCE)
    return CommandError("image info", name + ": not found in the archive or on disk");
  std::printf("name    %s\ntype    %d (%s)\nstatus  %d (%s)\nwidth   %u\nheight  %u\n", name.c_str(),
              reader.type, TypeName(reader.type), status, StatusName(status), reader.width, reader.height);
  // A failed decode has its report printed first and then ends as an error, so a file of
  // unsupported depth shows that text in both.
  if (status != DECODE_OK) return CommandError("image info", name + ": " + StatusName(status));
  return 0;
}

int RunImage(const CommandArgs& arguments) {
  // Must come first: both arguments[0] and begin() + 1 below need at least one element.
  if (arguments.empty()) {
    std::fputs(USAGE, stderr);
    return 2;
  }
  ArgList args(CommandArgs(arguments.begin() + 1, arguments.end()));
  // Help is also looked for after the subcommand, so "decode --help" prints the usage before
  // Decode can ask for its two names.
  if (arguments[0] == "--help" || arguments[0] == "-h" || args.TakeFlag("--help")) {
    std::fputs(USAGE, stdout);
    return 0;
  }
  // Built ahead of either subcommand, so that whatever reads the table while decoding or
  // converting finds it filled.
  BuildMulTable();
  if (arguments[0] == "decode") return Decode(args);
  if (arguments[0] == "info") return Info(args);
  return CommandError("image", "unknown subcommand '" + arguments[0] + "' (decode or info)");
}

// Constructing this object adds the family to the list main searches, which is the only way
// RunImage is reached.
const VrnCommand IMAGE_COMMAND("image",
                               "decode images as the show does; write them, their textures or tables as PNG",
                               RunImage);
}  // namespace
