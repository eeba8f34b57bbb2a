#include "camera_recorder.h"
#include "standin_export.h"

#include <QtGui/QImage>

#include <memory>
#include <type_traits>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

using namespace Qt::Literals::StringLiterals;

namespace vn::core_standin {

namespace {

struct Codec {
  AVFormatContext* format = nullptr;
  AVCodecContext* encoder = nullptr;
  AVStream* stream = nullptr;
  AVFrame* picture = nullptr;
  AVPacket* packet = nullptr;
  SwsContext* scaler = nullptr;
  bool headerWritten = false;

  ~Codec() {
    sws_freeContext(scaler);
    av_packet_free(&packet);
    av_frame_free(&picture);
    avcodec_free_context(&encoder);
    if (format != nullptr) {
      if (format->pb != nullptr) avio_closep(&format->pb);
      avformat_free_context(format);
    }
  }

  // Sends `frame` (null: the end) and writes every packet the encoder gives back.
  bool drain(AVFrame* frame) {
    if (packet == nullptr || avcodec_send_frame(encoder, frame) < 0) return false;
    for (;;) {
      const int got = avcodec_receive_packet(encoder, packet);
      if (got == AVERROR(EAGAIN) || got == AVERROR_EOF) return true;
      if (got < 0) return false;
      av_packet_rescale_ts(packet, encoder->time_base, stream->time_base);
      packet->stream_index = stream->index;
      if (av_interleaved_write_frame(format, packet) < 0) return false;
    }
  }
};

class AvCameraRecorder final : public CameraRecorder {
 public:
  ~AvCameraRecorder() override { finish(); }
  void write(const QImage& frame) override;
  void finish() override;
  int frames() const override { return _frames; }

  std::unique_ptr<Codec> _codec = std::make_unique<Codec>();
  int _frames = 0;
  bool _finished = false;
};

std::unique_ptr<AvCameraRecorder> openRecorder(const QString& path, int width, int height, int framesPerSecond,
                                               QString& error) {
  auto recorder = std::make_unique<AvCameraRecorder>();
  Codec& c = *recorder->_codec;
  const QByteArray file = path.toUtf8();
  if (avformat_alloc_output_context2(&c.format, nullptr, "mp4", file.constData()) < 0 || c.format == nullptr) {
    error = u"no MP4 muxer"_s;
    return nullptr;
  }
  const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_MPEG4);
  if (codec == nullptr) {
    error = u"no MPEG-4 encoder"_s;
    return nullptr;
  }
  c.stream = avformat_new_stream(c.format, nullptr);
  c.encoder = avcodec_alloc_context3(codec);
  if (c.stream == nullptr || c.encoder == nullptr) {
    error = u"out of memory"_s;
    return nullptr;
  }
  // The encoder takes even sizes only.
  c.encoder->width = width & ~1;
  c.encoder->height = height & ~1;
  c.encoder->pix_fmt = AV_PIX_FMT_YUV420P;
  c.encoder->time_base = AVRational{1, framesPerSecond};
  c.encoder->framerate = AVRational{framesPerSecond, 1};
  c.encoder->gop_size = framesPerSecond;
  c.encoder->bit_rate = int64_t(c.encoder->width) * c.encoder->height * 2;
  if ((c.format->oformat->flags & AVFMT_GLOBALHEADER) != 0) c.encoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  if (avcodec_open2(c.encoder, codec, nullptr) < 0 ||
      avcodec_parameters_from_context(c.stream->codecpar, c.encoder) < 0) {
    error = u"the encoder did not start"_s;
    return nullptr;
  }
  c.stream->time_base = c.encoder->time_base;
  if (avio_open(&c.format->pb, file.constData(), AVIO_FLAG_WRITE) < 0) {
    error = u"cannot write "_s + path;
    return nullptr;
  }
  if (avformat_write_header(c.format, nullptr) < 0) {
    error = u"cannot write the header of "_s + path;
    return nullptr;
  }
  c.headerWritten = true;
  c.picture = av_frame_alloc();
  c.packet = av_packet_alloc();
  if (c.picture == nullptr || c.packet == nullptr) {
    error = u"out of memory"_s;
    return nullptr;
  }
  c.picture->format = c.encoder->pix_fmt;
  c.picture->width = c.encoder->width;
  c.picture->height = c.encoder->height;
  if (av_frame_get_buffer(c.picture, 0) < 0) {
    error = u"out of memory"_s;
    return nullptr;
  }
  return recorder;
}

void AvCameraRecorder::write(const QImage& frame) {
  if (_finished || frame.isNull()) return;
  Codec& c = *_codec;
  const QImage source = frame.format() == QImage::Format_ARGB32 ? frame : frame.convertToFormat(QImage::Format_ARGB32);
  // ARGB32 lies in memory as B, G, R, A on this machine.
  c.scaler = sws_getCachedContext(c.scaler, source.width(), source.height(), AV_PIX_FMT_BGRA, c.encoder->width,
                                  c.encoder->height, AV_PIX_FMT_YUV420P, SWS_BILINEAR, nullptr, nullptr, nullptr);
  if (c.scaler == nullptr || av_frame_make_writable(c.picture) < 0) return;
  const uint8_t* planes[1] = {source.constBits()};
  const int strides[1] = {int(source.bytesPerLine())};
  sws_scale(c.scaler, planes, strides, 0, source.height(), c.picture->data, c.picture->linesize);
  c.picture->pts = _frames;
  if (c.drain(c.picture)) ++_frames;
}

void AvCameraRecorder::finish() {
  if (_finished || !_codec) return;
  _finished = true;
  Codec& c = *_codec;
  if (!c.headerWritten) return;
  c.drain(nullptr);
  av_write_trailer(c.format);
}

}  // namespace

}  // namespace vn::core_standin

VN_STANDIN_EXPORT vn::core_standin::CameraRecorder* vn_core_camera_recorder_open(const QString& path, int width,
                                                                                 int height, int framesPerSecond,
                                                                                 QString& error) {
  return vn::core_standin::openRecorder(path, width, height, framesPerSecond, error).release();
}

static_assert(std::is_same_v<decltype(&vn_core_camera_recorder_open), vn::core_standin::CameraRecorderOpen>,
              "the export and the type the core loads it as differ");
