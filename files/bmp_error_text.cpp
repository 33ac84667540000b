/*
 * Words an encoder error as a translated sentence holding the numbers the error carries.
 */
#include "files/bmp_error_text.h"

#include <QCoreApplication>

namespace varnock::files {

QString bmpErrorText(const varnock::core::BmpError& error)
{
    using Kind = varnock::core::BmpError::Kind;
    switch (error.kind) {
    case Kind::UnsupportedDepth:
        // Context and source text together are the translation's lookup key; changing either one
        // shows the untranslated text.
        return QCoreApplication::translate("varnock::files::SnapshotWriter",
                                           "显示器的颜色深度为每像素 %1 位，无法保存为 BMP 文件（只支持 1、4、8、24、32 位）")
            .arg(error.bitCount);
    case Kind::EmptyPicture:
        return QCoreApplication::translate("varnock::files::SnapshotWriter", "图像为空，没有可保存的像素");
    case Kind::TooLarge:
        return QCoreApplication::translate("varnock::files::SnapshotWriter", "图像过大（%1 × %2），超出 BMP 文件的大小上限")
            .arg(error.width)
            .arg(error.height);
    case Kind::None:
        // No error, like a kind without a case above, gives a null string.
        break;
    }
    return QString();
}

}  // namespace varnock::files
