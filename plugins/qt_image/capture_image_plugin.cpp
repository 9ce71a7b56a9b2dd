// The Qt image-format plugin for captures, built for Qt 6 and for Qt 5 from
// this one source: QImageReader gets the whole decoded picture with the
// pixels of the converter's BMP. The core checks, reads and decodes.

#include <QIODevice>
#include <QImage>
#include <QImageIOHandler>
#include <QImageIOPlugin>
#include <QtGlobal>
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <span>
#include <vector>

#include "core/capture/capture_file.h"
#include "core/capture/picture_stream.h"
#include "core/export/conversion.h"
#include "plugins/rgb_rows.h"

namespace {

// Enough of a file's start for the core's checks: a database's first record
// may lie anywhere in the first 64 KiB, and its data block follows there.
constexpr qint64 kCheckBytes = 65536 + velkaron::kDataBlockHeaderSize + 2;

// More bytes than any capture needs: twice the largest stream a picture can
// have, so a database's headers and records fit beside it.
constexpr qint64 kMaxFileBytes = 2 * velkaron::kMaxStreamBytes;

// Whether the device's content is a capture, read without moving it on.
bool HoldsCapture(QIODevice* device) {
  if (!device || !device->isOpen() || !device->isReadable()) return false;
  const QByteArray start = device->peek(kCheckBytes);
  const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(start.data()),
                                            static_cast<std::size_t>(start.size()));
  // The core checks a file offered as either kind by its name's extension.
  return velkaron::CheckDroppedFile(bytes, "capture.pdb").ok() ||
         velkaron::CheckDroppedFile(bytes, "capture.bsv").ok();
}

class CaptureHandler : public QImageIOHandler {
 public:
  bool canRead() const override {
    if (!HoldsCapture(device())) return false;
    setFormat("velkaron");
    return true;
  }

  bool read(QImage* image) override {
    // The whole file, read in pieces: a sequential device tells no size.
    QByteArray file;
    try {
      if (device()->size() > 0)
        file.reserve(static_cast<int>(std::min(device()->size(), kMaxFileBytes)));
      while (file.size() <= kMaxFileBytes) {
        const QByteArray piece = device()->read(65536);
        if (piece.isEmpty()) break;
        file += piece;
      }
    } catch (const std::bad_alloc&) {
      return Refuse(velkaron::Status::Fail(velkaron::Problem::kOutOfMemory, {.name = "file"}));
    }
    if (file.size() > kMaxFileBytes) {
      return Refuse(velkaron::Status::Fail(velkaron::Problem::kFileTooLarge,
                                           {.first = file.size(), .limit = kMaxFileBytes}));
    }
    velkaron::Capture capture;
    const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(file.data()),
                                              static_cast<std::size_t>(file.size()));
    QImage result;
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    // The reader's allocation limit is asked before anything of the
    // picture's size is made: the picture header tells its size.
    if (!AllocateWithinLimit(bytes, result)) return false;
#endif
    if (velkaron::Status s = velkaron::LoadCaptureBytes(bytes, "", capture); !s) return Refuse(s);
    const velkaron::Bitmap& picture = capture.picture;
    if (picture.Empty()) {
      qWarning("velkaron: the picture has no pixels");
      return false;
    }
    if (result.size() != QSize(picture.Width(), picture.Height())) {
      result = QImage(picture.Width(), picture.Height(), QImage::Format_RGB888);
    }
    if (result.isNull()) {
      qWarning("velkaron: not enough memory for the picture");
      return false;
    }
    velkaron::plugins::CopyRgbRows(picture, result.bits(), result.bytesPerLine());
    *image = std::move(result);
    return true;
  }

 private:
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
  // Makes image for the picture bytes hold, through Qt's allocation limit.
  // False when the limit refuses it; a stream whose size cannot be told is
  // left to the decoder, which gives the reason.
  static bool AllocateWithinLimit(std::span<const std::uint8_t> bytes, QImage& image) {
    std::vector<std::uint8_t> stream;
    velkaron::PictureFacts facts;
    if (!velkaron::ReadPictureStream(bytes, "", stream) ||
        !velkaron::DescribePicture(stream, facts) || facts.width <= 0 || facts.height <= 0 ||
        facts.width > velkaron::kMaxBitmapSide || facts.height > velkaron::kMaxBitmapSide) {
      return true;
    }
    const QSize size(static_cast<int>(facts.width), static_cast<int>(facts.height));
    if (QImageIOHandler::allocateImage(size, QImage::Format_RGB888, &image)) return true;
    qWarning("velkaron: a picture of %d x %d is more than the reader may allocate", size.width(),
             size.height());
    return false;
  }
#endif

  static bool Refuse(const velkaron::Status& status) {
    qWarning("velkaron: %s", status.reason().c_str());
    return false;
  }
};

}  // namespace

class CaptureImagePlugin : public QImageIOPlugin {
  Q_OBJECT
  Q_PLUGIN_METADATA(IID QImageIOHandlerFactoryInterface_iid FILE "velkaron.json")

 public:
  Capabilities capabilities(QIODevice* device, const QByteArray& format) const override {
    const bool ours = format == "velkaron" || format == "pdb" || format == "bsv";
    if (!format.isEmpty() && !ours) return {};
    // Asked for its formats alone, the plugin reads its own.
    if (!device) return ours ? Capabilities(CanRead) : Capabilities();
    return HoldsCapture(device) ? Capabilities(CanRead) : Capabilities();
  }

  QImageIOHandler* create(QIODevice* device, const QByteArray& format) const override {
    auto* handler = new CaptureHandler;
    handler->setDevice(device);
    handler->setFormat(format);
    return handler;
  }
};

#include "capture_image_plugin.moc"
