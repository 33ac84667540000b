// Saving the picture area as a BMP snapshot and showing a saved picture.
#include "app/VarnockDlg.h"

#include "files/file_image.h"
#include "platform/picture_surface.h"
#include "platform/prompter.h"
#include "files/snapshot_path.h"
#include "files/snapshot_writer.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QScreen>

// Saving copies the picture area out of the surface, names the file from the snapshot folder and
// the current time, and reports the outcome in a box. Opening draws nothing itself: it stores the
// chosen path, raises m_bShowFile and invalidates, and the paint that follows calls DrawFileImage
// to load and fit the picture.
void CVarnockDlg::OnBtnSaveImage()
{
    // DrawFileImage never sets this flag, so opening a file does not by itself enable saving.
    if (!m_bImageShown) {
        MessageBox(tr("串口未收到数据或未显示串口数据图像!"), tr("保存串口数据图像失败"));
        return;
    }
    const QString strPath = varnock::files::snapshotPath(varnock::files::snapshotFolder(), QDateTime::currentDateTime());
    // The surface holds exactly what the picture area shows.
    SaveBitmapToFile(m_ctrlPicture->image().copy(0, 0, m_nPicWidth, m_nPicHeight), strPath);
}

void CVarnockDlg::SaveBitmapToFile(const QImage& bitmap, const QString& strPath)
{
    const int nDepth = screen() ? screen()->depth() : 32;
    const varnock::files::SaveResult result = varnock::files::saveSnapshot(bitmap, nDepth, strPath);
    if (!result.ok) {
        MessageBox(tr("保存失败：%1").arg(result.error), tr("保存串口数据图像失败"));
        return;
    }
    MessageBox(tr("保存成功，保存为%1").arg(QDir::toNativeSeparators(strPath)), tr("OK"));
}

void CVarnockDlg::OnBtnOpenSaved()
{
    varnock::platform::OpenFileRequest request;
    request.title = tr("File to Read");
    request.filters = {tr("BMP File (*.BMP)"), tr("All files (*.*)")};
    request.initialName = QStringLiteral("*.BMP");
    const QString strPath = varnock::platform::prompter().chooseOpenFile(this, request);
    if (!strPath.isEmpty()) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // The second filter admits any name, so the ending is checked here. Only .BMP and .bmp
        // pass; a refusal returns before the stored path or the request changes.
        const QString strExt = strPath.right(4);
        if (strExt != QStringLiteral(".BMP") && strExt != QStringLiteral(".bmp")) {
            MessageBox(tr("图像格式不是BMP"), tr("操作错误"));
            QApplication::restoreOverrideCursor();
            return;
        }
        QApplication::restoreOverrideCursor();
    }
    m_bShowFile = 1;
    m_strImagePath = strPath;  // empty when cancelled: the draw then fails quietly
    Invalidate();
}

bool CVarnockDlg::DrawFileImage(int& bShowFile)
{
    if (!bShowFile)
        return true;
    const QImage image = varnock::files::loadFileImage(m_strImagePath);
    // Dropped before the load is judged, so an unreadable file is tried once and not again at
    // every paint.
    bShowFile = 0;
    if (image.isNull())
        return false;
    varnock::files::drawFittedImage(m_ctrlPicture->canvas(), QSize(m_nPicWidth, m_nPicHeight), image);
    m_ctrlPicture->refresh();
    return true;
}
