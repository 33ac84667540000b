<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="zh_CN">
<context>
    <name>CVarnockDlg</name>
    <message>
        <source>目前状态:未设置数据协议、未连接打开串口</source>
        <translation>Status: protocol not set, port not open</translation>
    </message>
    <message>
        <source>串口状态：串口未打开!</source>
        <translation>Port state: port not open!</translation>
    </message>
    <message>
        <source> Lumera(V1.1)</source>
        <translation> Lumera(V1.1)</translation>
    </message>
    <message>
        <source>操作错误</source>
        <translation>Operation error</translation>
    </message>
    <message>
        <source>请先确认数据相关设置并打开串口通信!</source>
        <translation>Confirm the data settings and open the port first!</translation>
    </message>
    <message>
        <source>请先打开串口通信!</source>
        <translation>Open the port first!</translation>
    </message>
    <message>
        <source>请先确认数据相关设置!</source>
        <translation>Confirm the data settings first!</translation>
    </message>
    <message>
        <source>尚未接收到一行图像数据!</source>
        <translation>Not one row of image data received yet!</translation>
    </message>
    <message>
        <source>无法显示</source>
        <translation>Cannot show</translation>
    </message>
    <message>
        <source>已接收%1byte，一幅图像共有%2byte</source>
        <translation>Received %1 bytes; one image is %2 bytes</translation>
    </message>
    <message>
        <source>串口未收到数据或未显示串口数据图像!</source>
        <translation>No data received, or no image shown!</translation>
    </message>
    <message>
        <source>保存串口数据图像失败</source>
        <translation>Saving the image failed</translation>
    </message>
    <message>
        <source>保存失败：%1</source>
        <translation>Saving failed: %1</translation>
    </message>
    <message>
        <source>保存成功，保存为%1</source>
        <translation>Saved as %1</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>File to Read</source>
        <translation>File to Read</translation>
    </message>
    <message>
        <source>BMP File (*.BMP)</source>
        <translation>BMP File (*.BMP)</translation>
    </message>
    <message>
        <source>All files (*.*)</source>
        <translation>All files (*.*)</translation>
    </message>
    <message>
        <source>图像格式不是BMP</source>
        <translation>The image is not a BMP file</translation>
    </message>
    <message>
        <source>请通过下拉框选择合适的串口设置!</source>
        <translation>Choose a port and a baud rate in the lists!</translation>
    </message>
    <message>
        <source>串口设置错误</source>
        <translation>Port settings error</translation>
    </message>
    <message>
        <source>请检查串口是否有效或被占用?</source>
        <translation>Is the port there, or is another program using it?</translation>
    </message>
    <message>
        <source>串口打开错误!</source>
        <translation>Port open error!</translation>
    </message>
    <message>
        <source>关闭串口</source>
        <translation>Close port</translation>
    </message>
    <message>
        <source>串口状态：串口%1已打开,波特率%2，无校验，8个数据位，1个停止位</source>
        <translation>Port state: port %1 open, %2 baud, no parity, 8 data bits, 1 stop bit</translation>
    </message>
    <message>
        <source>目前状态:未设置图象数据协议</source>
        <translation>Status: protocol not set</translation>
    </message>
    <message>
        <source>打开串口</source>
        <translation>Open port</translation>
    </message>
    <message>
        <source>串口状态：串口已关闭</source>
        <translation>Port state: port closed</translation>
    </message>
    <message>
        <source>目前状态:未连接打开串口</source>
        <translation>Status: port not open</translation>
    </message>
    <message>
        <source>M不要超过%1,N不要超过%2</source>
        <translation>M at most %1, N at most %2</translation>
    </message>
    <message>
        <source>警告：接收到的数据已超过一幅图像!请清空数据重新开始,否则程序自动清空数据</source>
        <translation>Warning: more than one image received! Clear the data, or it will be cleared</translation>
    </message>
    <message>
        <source>说明：相素M*N表示列数是M,行数是N,其中%1</source>
        <translation>Note: M*N pixels means M columns, N rows; %1</translation>
    </message>
</context>
<context>
    <name>Template102</name>
    <message>
        <source>打开已存图像</source>
        <translation>Open image</translation>
    </message>
    <message>
        <source>保存串口图像</source>
        <translation>Save image</translation>
    </message>
    <message>
        <source>清空数据</source>
        <translation>Clear data</translation>
    </message>
    <message>
        <source>显示串口数据图像</source>
        <translation>Show image</translation>
    </message>
    <message>
        <source>停止更新显示</source>
        <translation>Stop updates</translation>
    </message>
    <message>
        <source>相素大小：</source>
        <translation>Pixel size:</translation>
    </message>
    <message>
        <source>灰度图像</source>
        <translation>Grey</translation>
    </message>
    <message>
        <source>RGGB彩色图像</source>
        <translation>RGGB colour</translation>
    </message>
    <message>
        <source>×</source>
        <translation>×</translation>
    </message>
    <message>
        <source>串口设置及选择</source>
        <translation>Serial port settings</translation>
    </message>
    <message>
        <source>系统搜索到可用的串口：</source>
        <translation>Available ports:</translation>
    </message>
    <message>
        <source>选择波特率：</source>
        <translation>Baud rate:</translation>
    </message>
    <message>
        <source>打开串口</source>
        <translation>Open port</translation>
    </message>
    <message>
        <source>图像数据设置</source>
        <translation>Image data settings</translation>
    </message>
    <message>
        <source>数据协议:</source>
        <translation>Protocol:</translation>
    </message>
    <message>
        <source>行起始数据标志位</source>
        <translation>Line-start flag</translation>
    </message>
    <message>
        <source>确认设置</source>
        <translation>Confirm</translation>
    </message>
    <message>
        <source>默认无行起始标志！</source>
        <translation>Default: no line flag!</translation>
    </message>
    <message>
        <source>默认</source>
        <translation>Default</translation>
    </message>
    <message>
        <source>自定义</source>
        <translation>Custom</translation>
    </message>
    <message>
        <source>自定义需设定行起始标志！</source>
        <translation>Custom: set a line flag!</translation>
    </message>
</context>
<context>
    <name>varnock::app::ViewerUsage</name>
    <message>
        <source>  -h, --help        this text
</source>
        <translation>  -h, --help        this text
</translation>
    </message>
    <message>
        <source>  --version         the product name and version
</source>
        <translation>  --version         the product name and version
</translation>
    </message>
    <message>
        <source>  --language zh|en  the window&apos;s language: Chinese (zh, the default) or
                    English (en), whatever the system&apos;s locale
</source>
        <translation>  --language zh|en  the window&apos;s language: Chinese (zh, the default) or
                    English (en), whatever the system&apos;s locale
</translation>
    </message>
    <message>
        <source>Qt&apos;s own options go to Qt, for example -platform NAME, -display NAME,
-style NAME or -reverse.
</source>
        <translation>Qt&apos;s own options go to Qt, for example -platform NAME, -display NAME,
-style NAME or -reverse.
</translation>
    </message>
    <message>
        <source>Usage: varnock [--language zh|en] [--rggb] [Qt options]
       varnock --help | --version
</source>
        <translation>Usage: varnock [--language zh|en] [--rggb] [Qt options]
       varnock --help | --version
</translation>
    </message>
    <message>
        <source> shows the raw grey image frames that a device, such as a camera
sensor on a microcontroller, sends over a serial port: every byte is one
pixel, 0 black to 255 white, M x N pixels a frame. In its window you
describe the frame, pick the port (COM1 to COM15; varnock-ports lists them)
and the rate, and watch the picture; it saves the picture as a BMP file.
</source>
        <translation> shows the raw grey image frames that a device, such as a camera
sensor on a microcontroller, sends over a serial port: every byte is one
pixel, 0 black to 255 white, M x N pixels a frame. In its window you
describe the frame, pick the port (COM1 to COM15; varnock-ports lists them)
and the rate, and watch the picture; it saves the picture as a BMP file.
</translation>
    </message>
    <message>
        <source>  --rggb            offer the RGGB colour image type: with it chosen, each
                    frame is drawn as an RGGB mosaic, demosaiced into colour
</source>
        <translation>  --rggb            offer the RGGB colour image type: with it chosen, each
                    frame is drawn as an RGGB mosaic, demosaiced into colour
</translation>
    </message>
    <message>
        <source>Usage: varnock [--help | --version] [--language zh|en] [--rggb] [Qt options]
Try &apos;varnock --help&apos; for more.
</source>
        <translation>Usage: varnock [--help | --version] [--language zh|en] [--rggb] [Qt options]
Try &apos;varnock --help&apos; for more.
</translation>
    </message>
</context>
<context>
    <name>varnock::files::SnapshotWriter</name>
    <message>
        <source>显示器的颜色深度为每像素 %1 位，无法保存为 BMP 文件（只支持 1、4、8、24、32 位）</source>
        <translation>The display has %1 bits per pixel, which a BMP file cannot hold (only 1, 4, 8, 24 or 32)</translation>
    </message>
    <message>
        <source>图像为空，没有可保存的像素</source>
        <translation>The picture is empty: there are no pixels to save</translation>
    </message>
    <message>
        <source>图像过大（%1 × %2），超出 BMP 文件的大小上限</source>
        <translation>The picture is too large for a BMP file (%1 × %2)</translation>
    </message>
    <message>
        <source>无法写入文件 “%1”：%2</source>
        <translation>Cannot write the file “%1”: %2</translation>
    </message>
    <message>
        <source>无法保存 “%1”：%2</source>
        <translation>Cannot save “%1”: %2</translation>
    </message>
    <message>
        <source>无法创建文件夹 “%1”：%2</source>
        <translation>Cannot create the folder “%1”: %2</translation>
    </message>
</context>
<context>
    <name>varnock::platform::DataExchange</name>
    <message>
        <source>请输入一个整数。</source>
        <translation>Please enter an integer.</translation>
    </message>
</context>
</TS>
