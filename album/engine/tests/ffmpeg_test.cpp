// Movies through ffmpeg: the readers of canned "ffmpeg -i" output, the
// command lines, and a real conversion of a short generated movie.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <list>
#include <sstream>
#include <string>

#include "album/engine/failed_files.h"
#include "album/engine/ffmpeg.h"
#include "album/engine/global.h"
#include "album/engine/shell.h"
#include "album/engine/shrink.h"
#include "album/engine/tests/enginetest.h"
#include "album/engine/tests/page_fixture.h"
#include "album/engine/tests/photo_gen.h"
#include "album/engine/thumbnail.h"
#include "utility/futil.h"

namespace {

using libgr::direction2ul_t;

// Output of ffmpeg -i when no output file is named: the details come before the closing complaint.
// The video line has commas inside parentheses, as in (tv, bt709, progressive), ahead of the
// 3840x2160 field. The size is found only if those commas are not taken as field separators.
const char* const movie_output =
    "ffmpeg version 5.1 Copyright (c) 2000-2022 the FFmpeg developers\n"
    "Input #0, mov,mp4,m4a,3gp,3g2,mj2, from 'clip.MOV':\n"
    "  Metadata:\n"
    "    major_brand     : qt  \n"
    "  Duration: 00:01:02.50, start: 0.000000, bitrate: 50210 kb/s\n"
    "  Stream #0:0[0x1](eng): Video: h264 (High) (avc1 / 0x31637661), "
    "yuv420p(tv, bt709, progressive), 3840x2160 [SAR 1:1 DAR 16:9], 49900 kb/s, "
    "29.97 fps, 29.97 tbr, 30k tbn (default)\n"
    "    Metadata:\n"
    "  Stream #0:1[0x2](eng): Audio: aac (LC) (mp4a / 0x6134706D), 48000 Hz, stereo, "
    "fltp, 317 kb/s (default)\n"
    "At least one output file must be specified\n";

// Runs the scanner over canned output, as the pipe would deliver it.
bool scan(const std::string& text, const char* kind, std::string& duration_line,
          std::string& stream_line) {
  // fmemopen reads the string's own bytes through a FILE*, so ffscan_output gets the text as it
  // would from a pipe. The cast only meets the non-const parameter, since the stream is opened for
  // reading.
  std::FILE* in = fmemopen(const_cast<char*>(text.data()), text.size(), "r");
  EXPECT_NE(in, nullptr);
  if (!in) return false;
  bool found = tavolin::ffscan_output(in, kind, duration_line, stream_line);
  std::fclose(in);
  return found;
}

// ffparse_duration gives the time between "Duration: " and its comma. ffparse_video fills the size
// from the WxH field and the stream text from the fps field, with its leading space kept.
TEST(FfmpegOutput, VideoLineWithCommasInsideParenthesesGivesSizeAndRate) {
  std::string duration_line, video_line;
  ASSERT_TRUE(scan(movie_output, "Video", duration_line, video_line));
  EXPECT_EQ(tavolin::ffparse_duration(duration_line), "00:01:02.50");
  direction2ul_t size;
  std::string stream;
  tavolin::ffparse_video(video_line, size, stream);
  EXPECT_EQ(size.x, 3840u);
  EXPECT_EQ(size.y, 2160u);
  EXPECT_EQ(stream, " 29.97 fps");
}

// The scan keeps replacing the duration line until the first Stream line of the kind, then
// returns. So 00:00:09.00 wins over 00:00:01.00, and the 00:00:42.00 line and the 320x240 stream
// after it are never read.
TEST(FfmpegOutput, ScanTakesLastDurationBeforeTheStreamAndStopsThere) {
  const std::string text =
      "  Duration: 00:00:01.00, start: 0\n"
      "  Duration: 00:00:09.00, start: 0\n"
      "  Stream #0:0: Video: mjpeg, yuvj422p, 640x480, 30 fps, 30 tbr\n"
      "  Duration: 00:00:42.00, start: 0\n"
      "  Stream #0:1: Video: h264, yuv420p, 320x240, 10 kb/s, 25 fps\n";
  std::string duration_line, video_line;
  ASSERT_TRUE(scan(text, "Video", duration_line, video_line));
  EXPECT_EQ(tavolin::ffparse_duration(duration_line), "00:00:09.00");
  EXPECT_NE(video_line.find("640x480"), std::string::npos);

  // "Video" must come after "Stream" on the line.
  std::string d2, v2;
  // Here the first line has the words in the wrong order and the only Stream line is audio, so
  // nothing matches and the scan returns false.
  EXPECT_FALSE(scan("Video: Stream\n  Stream #0:0: Audio: mp3\n", "Video", d2, v2));
}

// The line is 26 characters, then 5000 spaces, then the fields, so the WxH field lies beyond the
// piece that is taken.
TEST(FfmpegOutput, LongLineArrivesInPieces) {
  // The stream line's start lies in the first 4094-character piece, its
  // size far behind in the next one: the first piece is the video line.
  const std::string text = "  Stream #0:0: Video: h264" + std::string(5000, ' ') +
                           ", yuv420p, 1920x1080, 1 kb/s, 25 fps\n";
  std::string duration_line, video_line;
  ASSERT_TRUE(scan(text, "Video", duration_line, video_line));
  EXPECT_EQ(video_line.size(), 4094u);
  // The size starts at 7x7, so 0x0 afterwards shows that a failed parse overwrites the size rather
  // than leaving it.
  direction2ul_t size(7, 7);
  std::string stream;
  tavolin::ffparse_video(video_line, size, stream);
  EXPECT_EQ(size.x, 0u);
  EXPECT_EQ(size.y, 0u);
}

// Each case starts from 5x5 and must end at 0x0, whether the fields are too few, empty, not of the
// form WxH, or swallowed by an unclosed parenthesis.
TEST(FfmpegOutput, ShortOrGarbledLinesLeaveSizeUnknown) {
  const char* lines[] = {
      "  Stream #0:0: Video: h264\n",
      "  Stream #0:0: Video: h264, yuv420p, 1920x1080\n",  // three commas only
      "  Stream #0:0: Video: h264, yuv420p,,,\n",          // empty fields
      "  Stream #0:0: Video: h264, yuv420p, , 1 kb/s, 25 fps\n",
      "  Stream #0:0: Video: h264, yuv420p, 1920y1080, 1 kb/s, 25 fps\n",
      "  Stream #0:0: Video: h264 (High, (x, y), z\n",  // unbalanced parentheses
      "",
  };
  for (const char* line : lines) {
    direction2ul_t size(5, 5);
    std::string stream = "old";
    tavolin::ffparse_video(line, size, stream);
    EXPECT_EQ(size.x, 0u) << line;
    EXPECT_EQ(size.y, 0u) << line;
  }
  // A duration that is not a time, and an empty line, both give an empty text.
  EXPECT_EQ(tavolin::ffparse_duration("  Duration: N/A"), "");
  EXPECT_EQ(tavolin::ffparse_duration(""), "");
}

// The audio summary keeps the codec name, the sample rate, the channel layout and the bit rate. It
// drops the codec's parenthesised details, the sample format (fltp, s16) and a trailing CRLF.
TEST(FfmpegOutput, AudioLinesListCodecRateLayoutAndBitRate) {
  EXPECT_EQ(tavolin::ffparse_audio("  Stream #0:0: Audio: mp3, 44100 Hz, stereo, fltp, 128 kb/s\n"),
            "mp3, 44100 Hz, stereo, 128 kb/s");
  EXPECT_EQ(tavolin::ffparse_audio("  Stream #0:0: Audio: pcm_s16le ([1][0][0][0] / 0x0001), "
                                   "44100 Hz, mono, s16, 705 kb/s\r\n"),
            "pcm_s16le, 44100 Hz, mono, 705 kb/s");
  // A layout of two pieces and a line cut short.
  EXPECT_EQ(tavolin::ffparse_audio("Stream #0:1: Audio: ac3, 48000 Hz, 5.1 (side), fltp, 448 kb/s"),
            "ac3, 48000 Hz, 5.1 (side), 448 kb/s");
  // A line cut short keeps only the fields it has. After "aac (LC)" just the joining comma is
  // left, a bare "48000" passes unchanged, and a Video line gives nothing.
  EXPECT_EQ(tavolin::ffparse_audio("Stream #0:1: Audio: aac (LC)"), "aac,");
  EXPECT_EQ(tavolin::ffparse_audio("Stream #0:1: Audio: aac, 48000"), "aac, 48000");
  EXPECT_EQ(tavolin::ffparse_audio("Stream #0:1: Video: h264"), "");

  std::string duration_line, audio_line;
  ASSERT_TRUE(scan(movie_output, "Audio", duration_line, audio_line));
  EXPECT_EQ(tavolin::ffparse_audio(audio_line), "aac, 48000 Hz, stereo, 317 kb/s");
}

// settings_guard is built before SetUp runs and puts g_global back afterwards, so settings changed
// here or in a test do not reach other tests. tmp is removed after each test.
class FfmpegTest : public ::testing::Test {
 protected:
  // Levels are capped at 1024 square with the current JPEG quality, and movies use the fast
  // libx264 encoder without hardware decoding.
  void SetUp() override {
    enginetest::set_level_settings(1024, tavolin::g_global.jpeg_compress);
    tavolin::g_global.show_level = 1;
  }
  enginetest::settings_guard settings;
  enginetest::scratch_dir tmp;
};

// last_meaningful_line picks ffmpeg's reason out of its standard error. Trailing blank lines are
// passed over, as are the kinds of later lines shown in the cases below.
TEST(FfmpegOutput, ReasonOfAFailureIsTheLastLineThatSaysSomething) {
  using tavolin::last_meaningful_line;
  // ffmpeg's reason stands last, after the stream map it could not set up.
  EXPECT_EQ(last_meaningful_line(
                "[AVHWDeviceContext @ 0x55f4b844ddc0] Cannot load libcuda.so.1\n"
                "Stream mapping:\n  Stream #0:0 -> #0:0 (h264 (native) -> h264 (h264_nvenc))\n"
                "Device setup failed for decoder on input stream #0:0 : Operation not "
                "permitted\n\n"),
            "Device setup failed for decoder on input stream #0:0 : Operation not permitted");
  // The list of supported hwaccels that follows the reason is passed over as well.
  EXPECT_EQ(last_meaningful_line("Unrecognized hwaccel: x.\nSupported hwaccels: cuda vaapi \n"),
            "Unrecognized hwaccel: x.");
  // A component's context and the progress (CR-ended) and summary lines
  // after the reason go.
  EXPECT_EQ(last_meaningful_line("[h264_nvenc @ 0x5601] No capable devices found\n"
                                 "frame=    0 fps=0.0 q=0.0 size=0kB\rframe=    0 fps=0.0\r"
                                 "Conversion failed!\n"),
            "No capable devices found");
  // A line with no component prefix and nothing after it is returned whole.
  EXPECT_EQ(last_meaningful_line("sh: 1: ffmpeg: not found\n"), "sh: 1: ffmpeg: not found");
  // Text made only of spaces and line ends gives an empty reason.
  EXPECT_EQ(last_meaningful_line(" \n\r\n"), "");
}

// run_keeping_errors runs the command through the shell. Its standard error still reaches ours and
// is also kept, and a non-zero exit gives false.
TEST(FfmpegOutput, ProgramRunKeepsWhatItSaidOnStandardError) {
  std::string errors;
  testing::internal::CaptureStderr();
  EXPECT_FALSE(tavolin::run_keeping_errors("echo one >&2; echo two >&2; exit 3", errors));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "one\ntwo\n");  // still shown
  EXPECT_EQ(errors, "one\ntwo\n");
  // A later run replaces the kept text rather than adding to it, so a quiet success leaves it
  // empty.
  EXPECT_TRUE(tavolin::run_keeping_errors("true", errors));
  EXPECT_EQ(errors, "");
}

// With g_global.ffmpeg empty, the conversion falls back to "-c:v libx264 -crf 23". A non-zero size
// adds -resize after the hwaccel options and -s after the input.
TEST_F(FfmpegTest, CommandLinesQuoteNamesAndLeaveSizeOutForZero) {
  tavolin::g_global.hwaccel = "-hwaccel cuda";
  tavolin::g_global.ffmpeg = "";
  EXPECT_EQ(tavolin::ffconvert_command("a/in.MOV", "b/out.mp4", direction2ul_t(960, 540)),
            "ffmpeg -y -hwaccel cuda -resize 960x540 -i \"a/in.MOV\" -s 960x540 "
            "-c:v libx264 -crf 23 \"b/out.mp4\"");
  // A zero size leaves out -resize, -s and the encoder options alike.
  EXPECT_EQ(tavolin::ffconvert_command("in.avi", "out.mp4", libgr::datum2ul()),
            "ffmpeg -y -hwaccel cuda -i \"in.avi\" \"out.mp4\"");
  // A thumbnail command never takes the hwaccel options, and -s is added only for a non-zero size.
  EXPECT_EQ(tavolin::ffthumbnail_command("m.mp4", "m.jpg", libgr::datum2ul()),
            "ffmpeg -y -i \"m.mp4\" -f image2 -update true -frames:v 1 \"m.jpg\"");
  EXPECT_EQ(tavolin::ffthumbnail_command("m.mp4", "m.jpg", direction2ul_t(32, 18)),
            "ffmpeg -y -i \"m.mp4\" -f image2 -update true -frames:v 1 -s 32x18 \"m.jpg\"");
  // Inside the double quotes, $ and " are backslash-escaped. 2>&1 brings ffmpeg's description,
  // which it prints on standard error, into the captured output.
  EXPECT_EQ(tavolin::ffidentify_command("x$y\"z.mov"), "ffmpeg -i \"x\\$y\\\"z.mov\" 2>&1");
}

// A file ffmpeg cannot read leaves no size, duration or stream text: the 1x1 size and the "x" and
// "y" strings are all reset. Both calls echo their command on standard output, which is captured
// here to keep it quiet.
TEST_F(FfmpegTest, UnreadableFileIsUnidentified) {
  REQUIRE_PROGRAM("ffmpeg");
  enginetest::write_file(tmp / "junk.mov", "not a movie");
  direction2ul_t size(1, 1);
  std::string duration = "x", stream;
  testing::internal::CaptureStdout();
  tavolin::ffidentify(tmp / "junk.mov", size, duration, stream);
  std::string mp_duration = "x", mp_stream = "y";
  tavolin::mpidentify(tmp / "junk.mov", mp_duration, mp_stream);
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(size.x, 0u);
  EXPECT_EQ(size.y, 0u);
  EXPECT_EQ(duration, "");
  EXPECT_EQ(mp_duration, "");
  EXPECT_EQ(mp_stream, "");
}

TEST_F(FfmpegTest, SoundFileIsDescribed) {
  REQUIRE_PROGRAM("ffmpeg");
  // This makes a one-second stereo mp3 at 128 kb/s from ffmpeg's sine source. The 44100 Hz in the
  // expected text is the rate of that output.
  ASSERT_TRUE(
      phototest::run("ffmpeg -loglevel error -y -f lavfi -i sine=duration=1 "
                     "-ac 2 -c:a libmp3lame -b:a 128k '" +
                     (tmp / "voice.mp3") + "'"));
  std::string duration, stream;
  testing::internal::CaptureStdout();
  tavolin::mpidentify(tmp / "voice.mp3", duration, stream);
  const std::string echoed = testing::internal::GetCapturedStdout();
  EXPECT_EQ(echoed, "ffmpeg -i \"" + (tmp / "voice.mp3") + "\" 2>&1\n");
  // Only the first eight characters, up to whole seconds, are compared.
  EXPECT_EQ(duration.substr(0, 8), "00:00:01");
  EXPECT_EQ(stream, "mp3, 44100 Hz, stereo, 128 kb/s");
}

// A file told of once is not looked at again until it changes; what
// could not be told is asked again.
TEST_F(FfmpegTest, UnchangedFileIsIdentifiedOnce) {
  REQUIRE_PROGRAM("ffmpeg");
  const std::string clip = tmp / "clip.mp4";
  // make writes a 0.2 s, 10 fps clip of the given size to the same path each time.
  const auto make = [&](const char* size) {
    return phototest::run(
        "ffmpeg -loglevel error -y -f lavfi -i testsrc=duration=0.2:size=" + std::string(size) +
        ":rate=10 -c:v libx264 -preset ultrafast '" + clip + "'");
  };
  // identify returns "WxH duration" followed by the rate text, and hands back whatever was echoed.
  const auto identify = [&](const std::string& file, std::string& echoed) {
    direction2ul_t size;
    std::string duration, stream;
    testing::internal::CaptureStdout();
    tavolin::ffidentify(file, size, duration, stream);
    echoed = testing::internal::GetCapturedStdout();
    return tavolin::size_text(size) + " " + duration + stream;
  };
  ASSERT_TRUE(make("64x48"));
  std::string echoed;
  EXPECT_EQ(identify(clip, echoed), "64x48 00:00:00.20 10 fps");
  EXPECT_EQ(echoed, tavolin::ffidentify_command(clip) + "\n");
  EXPECT_EQ(identify(clip, echoed), "64x48 00:00:00.20 10 fps");
  // The second look at an unchanged file echoes no command, because the earlier answer is used.
  EXPECT_EQ(echoed, "");
  // Written anew in place, at another size: told anew.
  ASSERT_TRUE(make("32x24"));
  EXPECT_EQ(identify(clip, echoed), "32x24 00:00:00.20 10 fps");
  EXPECT_NE(echoed, "");

  const std::string junk = tmp / "junk.mov";
  enginetest::write_file(junk, "not a movie");
  EXPECT_EQ(identify(junk, echoed), "0x0 ");
  EXPECT_EQ(identify(junk, echoed), "0x0 ");
  // A file that could not be identified goes to ffmpeg again on each call, so the second call
  // echoes its command too.
  EXPECT_NE(echoed, "");
}

TEST_F(FfmpegTest, MovieLevelsAreHalvedEvenAndNotRedone) {
  REQUIRE_PROGRAM("ffmpeg");
  // One 1920x1080 movie in original/ is shrunk into movie levels 0 to 2 under the 1024 limit. The
  // level sizes, the button picture and an idle second run are then checked.
  const std::string album = tmp / "root/album";
  enginetest::make_dirs(album + "/original");
  ASSERT_TRUE(phototest::run(
      "ffmpeg -loglevel error -y -f lavfi -i testsrc=duration=2:size=1920x1080:rate=25 "
      "-c:v libx264 -preset ultrafast -pix_fmt yuv420p -f mov '" +
      album + "/original/clip.MOV'"));
  const tavolin::path_t path("", tmp / "root", "album");

  direction2ul_t size;
  std::string duration, stream;
  testing::internal::CaptureStdout();
  // For this movie getffshrinklevel gives 1 and fills in the size, the duration and the frame rate
  // text along the way.
  EXPECT_EQ(tavolin::getffshrinklevel(path, "original", "clip.MOV", size, duration, stream), 1u);
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(tavolin::size_text(size), "1920x1080");
  EXPECT_EQ(duration, "00:00:02.00");
  EXPECT_EQ(stream, " 25 fps");

  std::vector<double> values;
  sigc::signal<void, double> progress;
  progress.connect([&](double v) { values.push_back(v); });
  std::ostringstream log;
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  bool made = tavolin::shrink(path, {{"clip.MOV", 0}}, progress, log);
  const std::string errors = testing::internal::GetCapturedStderr();
  const std::string commands = testing::internal::GetCapturedStdout();
  ASSERT_TRUE(made) << log.str() << commands;
  // One file was shrunk, so progress is reported once, at 1.0.
  EXPECT_EQ(values, std::vector<double>{1.0});
  // Conversions are echoed on standard output, thumbnails on standard error;
  // ffmpeg writes a temporary file beside the level, renamed when complete.
  EXPECT_NE(commands.find("ffmpeg -y  -resize 960x540 -i \"" + album +
                          "/movie0/clip.mp4\" -s "
                          "960x540 -c:v libx264 -preset ultrafast -crf 23 \"" +
                          album + "/movie1/."),
            std::string::npos)
      << commands;
  const std::string thumbnail_command = "ffmpeg -y -i \"" + album +
                                        "/movie1/clip.mp4\" -f image2 -update true -frames:v 1 \"" +
                                        album + "/movie1/.";
  EXPECT_NE(errors.find(thumbnail_command), std::string::npos) << errors;
  EXPECT_EQ(commands.find("-f image2"), std::string::npos) << commands;

  // Each level halves the one before, and each level directory's clip.jpg frame is the size of its
  // movie.
  const char* expected[] = {"1920x1080", "960x540", "480x270"};
  for (int i = 0; i < 3; ++i) {
    const std::string dir = album + "/movie" + std::to_string(i);
    direction2ul_t level;
    testing::internal::CaptureStdout();
    tavolin::ffidentify(dir + "/clip.mp4", level, duration, stream);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(tavolin::size_text(level), expected[i]) << dir;
    EXPECT_EQ(phototest::frame(dir + "/clip.jpg"), expected[i]) << dir;
  }

  // The button shows the smallest level's picture, with duration and rate.
  libgr::image2d_t picture;
  testing::internal::CaptureStdout();
  // With show level 1 the picture is 480 wide, the size of the movie2 level.
  ASSERT_TRUE(tavolin::load_scaled_ffthumbnail(picture, path, "clip.MOV", 1, duration, stream));
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(picture.width, 480u);
  EXPECT_EQ(duration, "00:00:02.00");
  // show_level 0 names "thumb", which holds no movie pictures.
  tavolin::g_global.show_level = 0;
  testing::internal::CaptureStdout();
  ASSERT_TRUE(tavolin::load_scaled_ffthumbnail(picture, path, "clip.MOV", 1, duration, stream));
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(picture.width, 480u);
  // Show level 2 gives the 960-wide picture of movie1.
  tavolin::g_global.show_level = 2;
  testing::internal::CaptureStdout();
  ASSERT_TRUE(tavolin::load_scaled_ffthumbnail(picture, path, "clip.MOV", 1, duration, stream));
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(picture.width, 960u);

  // A second run finds every target up to date and converts nothing.
  const struct timespec before = phototest::mtime_of(album + "/movie2/clip.mp4");
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  made = tavolin::shrink(path, {{"clip.MOV", 0}}, progress, log);
  const std::string thumbs = testing::internal::GetCapturedStderr();
  const std::string again = testing::internal::GetCapturedStdout();
  ASSERT_TRUE(made);
  EXPECT_EQ(again.find("ffmpeg -y "), std::string::npos) << again;
  EXPECT_EQ(thumbs.find("ffmpeg -y "), std::string::npos) << thumbs;
  EXPECT_TRUE(phototest::same_time(before, phototest::mtime_of(album + "/movie2/clip.mp4")));
}

// An ffmpeg that fails on everything, first in PATH, once the album's movie
// is made: the update names the movie with ffmpeg's words and ends with 1,
// and the album's page stays as it was, where the movie was shown at no
// size and no length.
TEST_F(FfmpegTest, UnidentifiedMovieIsNamedAndThePageStays) {
  REQUIRE_PROGRAM("ffmpeg");
  const std::string home = tmp / "home", card = tmp / "card", root = tmp / "root";
  for (const std::string& dir : {home, card, root, tmp / "bin"}) enginetest::make_dirs(dir);
  pagetest::write_movie_settings(home);
  ASSERT_TRUE(pagetest::make_movie(card + "/clip.avi"));
  // The first make, with the real ffmpeg, shows the movie on the page at 128x96. That page text is
  // kept to compare after the failing update.
  pagetest::run_result_t r =
      pagetest::albumtool(home, {"make", card, root, "al", "T", "", "", "clip.avi"});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string page = enginetest::read_file(root + "/al/index.html");
  ASSERT_NE(page.find("128x96"), std::string::npos);

  // This script prints one line on standard error and ends with 1 whatever it is given. chmod
  // makes it runnable, and env_guard puts PATH back after the test.
  enginetest::write_file(tmp / "bin/ffmpeg",
                         "#!/bin/sh\necho 'ffmpeg: no codecs here' >&2\nexit 1\n");
  chmod((tmp / "bin/ffmpeg").c_str(), 0755);
  testsupport::env_guard path("PATH", (tmp / "bin") + ":" + std::getenv("PATH"));
  r = pagetest::albumtool(home, {"update", root, "al"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("clip.avi: the movie cannot be identified: ffmpeg: no codecs here.\n"),
            std::string::npos)
      << r.err;
  // The page must match the one from the first make byte for byte.
  EXPECT_EQ(enginetest::read_file(root + "/al/index.html"), page);
}

// A full disk cuts a movie level short while ffmpeg ends with 0: the cut
// file is not kept, the update names it with the cause and ends with 1,
// and the first update with room again makes it whole. A folder made
// later under a level's name takes the movie's zoom pages with it.
TEST_F(FfmpegTest, AMovieLevelCutByAFullDiskIsNotKeptAndIsMadeWithRoomAgain) {
  REQUIRE_PROGRAM("ffmpeg");
  REQUIRE_OWN_MOUNTS();
  const std::string home = tmp / "home", root = tmp / "root", album = root + "/al";
  // root is a tmpfs of 1u << 20 bytes (1 MiB), so it can be filled without touching any other file
  // system. fs.why() gives the reason when it could not be set up.
  testsupport::small_tmpfs fs{root, 1u << 20};
  ASSERT_TRUE(fs.ok()) << fs.why();
  for (const char* dir : {"/original", "/txt"}) enginetest::make_dirs(album + dir);
  enginetest::make_dirs(home);
  pagetest::write_movie_settings(home);
  ASSERT_TRUE(pagetest::make_movie(album + "/original/clip.avi"));
  ASSERT_TRUE(fs.fill(4096));  // room for the start of level 0 only
  pagetest::run_result_t r = pagetest::albumtool(home, {"update", root, "al"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("\nclip.avi: the converted movie could not be written: No space left on "
                       "device.\n"),
            std::string::npos)
      << r.err;
  std::list<std::string> left;  // neither the level nor its temporary file
  // getfiles must succeed on movie0, so the directory itself stays while nothing is left in it.
  EXPECT_TRUE(libutils::getfiles(left, album + "/movie0") && left.empty());

  ASSERT_TRUE(fs.unfill());
  EXPECT_EQ(pagetest::albumtool(home, {"update", root, "al"}).status, 0);
  // After the update with room, identify reports the movie0 level at its full 128x96.
  r = pagetest::albumtool(home, {"identify", album + "/movie0/clip.mp4"});
  EXPECT_NE(r.out.find("size 128x96\n"), std::string::npos) << r.out;
  EXPECT_EQ(enginetest::read_file(album + "/txt/count.txt"), "1+0\n");

  // A directory made where movie1/clip.mp4 was cannot serve as a level. The next update therefore
  // ends with 1, and the movie's zoom page html/clip_1_1.html is gone afterwards.
  const std::string level = album + "/movie1/clip.mp4", page = album + "/html/clip_1_1.html";
  ASSERT_TRUE(enginetest::exists(page));
  ASSERT_EQ(unlink(level.c_str()), 0);
  enginetest::make_dirs(level);
  EXPECT_EQ(pagetest::albumtool(home, {"update", root, "al"}).status, 1);
  EXPECT_FALSE(enginetest::exists(page));
}

// A full disk stops ffmpeg in the middle of a movie of large frames: it
// ends with an error, its encoder's statistics printed after the cause.
// Every line names the full disk, and none sends the user to the movie
// settings.
TEST_F(FfmpegTest, AFullDiskIsNamedWhateverFfmpegPrintedLast) {
  REQUIRE_PROGRAM("ffmpeg");
  REQUIRE_OWN_MOUNTS();
  const std::string home = tmp / "home", root = tmp / "root", album = root + "/al";
  // Here the tmpfs is 2 MiB and the fill is 16384, and the movie is ten noisy 320x240 mjpeg
  // frames.
  testsupport::small_tmpfs fs{root, 2u << 20};
  ASSERT_TRUE(fs.ok()) << fs.why();
  for (const char* dir : {"/original", "/txt"}) enginetest::make_dirs(album + dir);
  enginetest::make_dirs(home);
  pagetest::write_movie_settings(home);
  // Noise: each frame is larger than ffmpeg's output buffer.
  ASSERT_TRUE(
      phototest::run("ffmpeg -loglevel error -y -f lavfi -i "
                     "testsrc=duration=1:size=320x240:rate=10,noise=alls=80:allf=t -c:v mjpeg " +
                     jpegtest::quote(album + "/original/noise.avi")));
  ASSERT_TRUE(fs.fill(16384));
  const pagetest::run_result_t r =
      pagetest::albumtool(home, {"update", root, "al"}, pagetest::hang_seconds);
  EXPECT_EQ(r.status, 1);
  // If "Conversion failed!" is missing, ffmpeg ended with 0, and the checks below would be about
  // the wrong case, so the test stops here.
  ASSERT_NE(r.err.find("Conversion failed!"), std::string::npos) << "ffmpeg ended with 0";
  // The failing step's line names the source and ffshrinkone, and the summary line names the
  // movie. Both must give the full disk even though ffmpeg's last lines are encoder statistics.
  for (const std::string& line :
       {album + "/original/noise.avi: ffshrinkone() fail, No space left on device.\n",
        std::string("\nnoise.avi: the converted movie could not be written: No space left on "
                    "device.\n")})
    EXPECT_NE(r.err.find(line), std::string::npos) << line << r.err;
  // No line may point the user to the settings.
  EXPECT_EQ(r.err.find("settings"), std::string::npos) << r.err;
}

// ffshrinkone makes level 1 from level 0 of a 324x270 movie. Halved, that is 162x135, and the odd
// 135 is taken down to 134 so both sides are even.
TEST_F(FfmpegTest, OddHalvedSideBecomesEven) {
  REQUIRE_PROGRAM("ffmpeg");
  const std::string album = tmp / "album";
  enginetest::make_dirs(album + "/movie0");
  enginetest::make_dirs(album + "/movie1");
  ASSERT_TRUE(phototest::run(
      "ffmpeg -loglevel error -y -f lavfi -i testsrc=duration=0.2:size=324x270:rate=10 "
      "-c:v libx264 -preset ultrafast -pix_fmt yuv420p '" +
      album + "/movie0/m.mp4'"));
  const tavolin::path_t path(tmp.path(), "", "album");
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  bool made = tavolin::ffshrinkone(path, tavolin::movie_level_dirs(0), "m.mp4", 0,
                                   direction2ul_t(324, 270));
  testing::internal::GetCapturedStderr();
  testing::internal::GetCapturedStdout();
  ASSERT_TRUE(made);
  EXPECT_EQ(phototest::frame(album + "/movie1/m.jpg"), "162x134");
}

}  // namespace
