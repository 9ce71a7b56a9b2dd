// The Qt image-format plugin from the staged install, through QImageReader;
// built against Qt 6 and against Qt 5. Plugins are looked for only where
// QT_PLUGIN_PATH says, so a plugin installed on the system is not the one
// tested.

#include <gtest/gtest.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QImage>
#include <QImageReader>
#include <QMimeDatabase>
#include <QStringList>
#include <algorithm>

#include "plugin_cases.h"
#include "plugin_stage.h"

namespace velkaron::fixtures {
namespace {

RgbPicture RgbOfImage(const QImage& image) {
  const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
  RgbPicture picture{rgb.width(), rgb.height(), {}};
  for (int y = 0; y < rgb.height(); ++y) {
    const uchar* row = rgb.constScanLine(y);
    picture.rgb.insert(picture.rgb.end(), row, row + 3 * rgb.width());
  }
  return picture;
}

TEST(QtImagePlugin, OffersTheCaptureType) {
  EXPECT_TRUE(QImageReader::supportedMimeTypes().contains("image/x-velkaron-capture"));
  EXPECT_TRUE(QImageReader::supportedImageFormats().contains("velkaron"));
}

TEST(QtImagePlugin, ReadsTheConverterPixelsByContent) {
  for (const Sample& sample : SamplesWithConverterPixels()) {
    SCOPED_TRACE(sample.path);
    QImageReader reader(QString::fromStdString(sample.path));
    EXPECT_EQ(reader.format(), "velkaron");
    const QImage image = reader.read();
    ASSERT_FALSE(image.isNull()) << reader.errorString().toStdString();
    EXPECT_TRUE(image.format() == QImage::Format_RGB888 || image.format() == QImage::Format_RGB32);
    EXPECT_TRUE(RgbOfImage(image) == sample.expected);

    // From bytes alone, no name to go by.
    const Bytes raw = ReadBytes(sample.path);
    QByteArray bytes(reinterpret_cast<const char*>(raw.data()), static_cast<int>(raw.size()));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader from_bytes(&buffer);
    const QImage again = from_bytes.read();
    ASSERT_FALSE(again.isNull()) << from_bytes.errorString().toStdString();
    EXPECT_TRUE(RgbOfImage(again) == sample.expected);
  }
}

// Qt's programs tell a file's type by its name first and look at the content
// only when names tie: a capture named like any Palm database must still be
// a capture, and the other databases must keep their own types.
TEST(QtImagePlugin, FileTypeDatabaseTellsCapturesFromOtherPdbFiles) {
  TempFolder folder;
  const Bytes capture = ReadBytes(VELKARON_SAMPLES_DIR "/QVL0001.PDB");
  const auto palm_database = [&](const char* type_and_creator) {
    Bytes bytes = capture;
    std::copy(type_and_creator, type_and_creator + 8, bytes.begin() + 60);
    return bytes;
  };
  const std::string protein = "HEADER    PROTEIN\nATOM      1  N   MET A   1\n";
  const struct {
    const char* name;
    Bytes bytes;
    const char* type;  // nullptr: anything but a capture
  } cases[] = {
      {"QVL0001.PDB", capture, "image/x-velkaron-capture"},
      {"shot.pdb", capture, "image/x-velkaron-capture"},
      {"stream.BSV", ReadBytes(VELKARON_SAMPLES_DIR "/QVL0003.BSV"), "image/x-velkaron-capture"},
      {"book.pdb", palm_database("TEXtREAd"), "application/x-aportisdoc"},
      {"AddressDB.pdb", palm_database("DATAaddr"), nullptr},
      {"1abc.pdb", Bytes(protein.begin(), protein.end()), nullptr},
  };
  const QMimeDatabase types;
  for (const auto& file : cases) {
    SCOPED_TRACE(file.name);
    WriteBytes(folder / file.name, file.bytes);
    const QString type = types.mimeTypeForFile(QString::fromStdString(folder / file.name)).name();
    if (file.type != nullptr) {
      EXPECT_EQ(type.toStdString(), file.type);
    } else {
      EXPECT_NE(type.toStdString(), "image/x-velkaron-capture");
    }
  }
}

QByteArray BytesOf(const Bytes& raw) {
  return QByteArray(reinterpret_cast<const char*>(raw.data()), static_cast<int>(raw.size()));
}

// A database may put its first record anywhere in its first 64 KiB: one
// near 60 KiB is still known by its content, read from bytes alone.
TEST(QtImagePlugin, ReadsADatabaseWhoseFirstRecordLiesFarIn) {
  const Bytes stream = EncodePicture(TestCard(160, 160), {});
  PdbDesc far_in;
  far_in.app_info = Bytes(60 * 1024, 0x5a);
  QByteArray bytes = BytesOf(WrapAsPdb(stream, far_in));
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer);
  const QImage image = reader.read();
  ASSERT_FALSE(image.isNull()) << reader.errorString().toStdString();
  EXPECT_EQ(image.size(), QSize(160, 160));
}

#if QT_VERSION_MAJOR >= 6
// A viewer's allocation limit holds: a picture of more megabytes than it
// allows is refused, and read when the limit allows it.
TEST(QtImagePlugin, KeepsToTheReadersAllocationLimit) {
  QByteArray bytes = BytesOf(EncodePicture(TestCard(1120, 800), {}));  // 2.6 MB of pixels
  for (const auto& [limit_mb, readable] : {std::pair{1, false}, std::pair{8, true}}) {
    SCOPED_TRACE(limit_mb);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAllocationLimit(limit_mb);
    EXPECT_EQ(!reader.read().isNull(), readable);
  }
}
#endif

TEST(QtImagePlugin, RefusesHostileFiles) {
  TempFolder folder;
  for (const HostileFile& file : HostileFiles()) {
    SCOPED_TRACE(file.name);
    WriteBytes(folder / file.name, file.bytes);
    QImageReader reader(QString::fromStdString(folder / file.name));
    EXPECT_TRUE(reader.read().isNull());
    QImageReader as_capture(QString::fromStdString(folder / file.name), "velkaron");
    EXPECT_TRUE(as_capture.read().isNull());
  }
}

}  // namespace
}  // namespace velkaron::fixtures

int main(int argc, char** argv) {
  velkaron::fixtures::PointToolkitsAtStage();
  // Only the staged plugins, none of the system's own folder.
  const QStringList paths = qEnvironmentVariable("QT_PLUGIN_PATH").split(':');
  QCoreApplication::setLibraryPaths(paths);
  QCoreApplication app(argc, argv);
  QCoreApplication::setLibraryPaths(paths);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
