/*
 * Checks the status pictures: that the shipped GIFs are 16 by 16 with a transparent corner, an
 * opaque centre and distinct content, that each status maps to its file, and how loaded and
 * missing pictures are cached. init copies the real resources into a temporary home and points the
 * resources folder override at the copy, so a test may delete or replace files. cleanup removes
 * the override. Both reset the picture cache, so a picture loaded in one test never reaches the
 * next.
 */
#include "platform/Folders.h"
#include "support/TempHome.h"
#include "ui/StatusPictures.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QTest>

#include <memory>

namespace {

// The three files copied for each test, also the order in which the uniqueness check compares
// them.
const QStringList kFiles = {QStringLiteral("draft.gif"), QStringLiteral("success.gif"),
                            QStringLiteral("future.gif")};

// Brings every image to one pixel format, so images from files and from pixmaps compare by pixels
// alone.
QImage argb(const QImage &image) {
    return image.convertToFormat(QImage::Format_ARGB32);
}

} // namespace

// The pictures come from a copy of the real resources in a temporary folder, so a test can
// take a file away or put it back.
class TestStatusPictures : public QObject {
    Q_OBJECT
private slots:
    void init() {
        m_home = std::make_unique<TempHome>();
        const QString real = platform::resourcesFolder();
        m_folder = m_home->path() + QStringLiteral("/Resources");
        QVERIFY(QDir().mkpath(m_folder));
        for (const QString &file : kFiles)
            QVERIFY(QFile::copy(real + u'/' + file, m_folder + u'/' + file));
        platform::setResourcesFolderOverride(m_folder);
        // Drops any picture cached from the real folder, so the next lookup reads the copy.
        resetStatusPicturesForTesting();
    }

    void cleanup() {
        platform::setResourcesFolderOverride(QString());
        resetStatusPicturesForTesting();
        m_home.reset();
    }

    void realPictures_areSmallTransparentGifs() {
        QVERIFY2(QImageReader::supportedImageFormats().contains("gif"), "no GIF reader");
        QList<QImage> images;
        for (const QString &file : kFiles) {
            QImageReader reader(m_folder + u'/' + file);
            QCOMPARE(reader.format(), QByteArray("gif"));
            const QImage image = reader.read();
            QVERIFY2(!image.isNull(), qPrintable(file));
            QCOMPARE(image.size(), QSize(16, 16));
            // Corner alpha 0 and centre alpha 255: a transparent border around an opaque mark.
            QCOMPARE(qAlpha(image.pixel(0, 0)), 0);
            QCOMPARE(qAlpha(image.pixel(8, 8)), 255);
            // Each image must differ from every earlier one, so no two statuses share a picture.
            for (const QImage &other : images)
                QVERIFY(argb(other) != argb(image));
            images << image;
        }
    }

    void pictureForStatus_givesEachStatusItsFile_data() {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("file");
        QTest::newRow("Publish") << "Publish"
                                 << "success.gif";
        QTest::newRow("Draft") << "Draft"
                               << "draft.gif";
        QTest::newRow("Future") << "Future"
                                << "future.gif";
        // Empty and unknown statuses give a null pixmap, not some fallback file.
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("other word") << "Review"
                                    << "";
    }

    void pictureForStatus_givesEachStatusItsFile() {
        QFETCH(QString, status);
        QFETCH(QString, file);
        const QPixmap picture = pictureForStatus(status);
        if (file.isEmpty()) {
            QVERIFY(picture.isNull());
            return;
        }
        QVERIFY(!picture.isNull());
        QCOMPARE(argb(picture.toImage()), argb(QImage(m_folder + u'/' + file)));
    }

    void loadedPicture_isKeptAndNeverReadAgain() {
        const QPixmap first = success();
        QVERIFY(!first.isNull());
        // Another picture under the same name, then none at all: neither is looked at.
        const QString path = m_folder + QStringLiteral("/success.gif");
        QVERIFY(QFile::remove(path));
        QVERIFY(QFile::copy(m_folder + QStringLiteral("/draft.gif"), path));
        // An equal cache key shows the same pixmap is returned, not a fresh read of the swapped
        // file.
        QCOMPARE(success().cacheKey(), first.cacheKey());
        QVERIFY(QFile::remove(path));
        const QPixmap second = success();
        QVERIFY(!second.isNull());
        QCOMPARE(second.cacheKey(), first.cacheKey());
        QCOMPARE(pictureForStatus(QStringLiteral("Publish")).cacheKey(), first.cacheKey());
        // Each accessor has a cell of its own.
        QVERIFY(draft().cacheKey() != first.cacheKey());
    }

    void missingPicture_isTriedAgainAtNextUse() {
        const QString path = m_folder + QStringLiteral("/future.gif");
        const QString saved = m_home->path() + QStringLiteral("/future.gif");
        QVERIFY(QFile::rename(path, saved));
        QVERIFY(future().isNull());
        QVERIFY(pictureForStatus(QStringLiteral("Future")).isNull());

        // A file that starts like a GIF but fails to decode also yields null, and that failure is
        // not kept either.
        QFile garbage(path);
        QVERIFY(garbage.open(QIODevice::WriteOnly));
        garbage.write("GIF89a, but not really");
        garbage.close();
        QVERIFY(future().isNull());

        QVERIFY(QFile::remove(path));
        QVERIFY(QFile::rename(saved, path));
        // Once the real file is back, the next call loads it, showing the earlier failures were
        // not cached.
        const QPixmap loaded = future();
        QVERIFY(!loaded.isNull());
        QCOMPARE(argb(loaded.toImage()), argb(QImage(path)));
    }

private:
    std::unique_ptr<TempHome> m_home;
    QString m_folder;
};

QTEST_MAIN(TestStatusPictures)
#include "test_status_pictures.moc"
