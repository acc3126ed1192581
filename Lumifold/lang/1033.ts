<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>IAutoPreviewFrame</name>
    <message>
        <source>保存</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>重扫</source>
        <translation>Rescan</translation>
    </message>
</context>
<context>
    <name>IAutoScannerFrame</name>
    <message>
        <source>等待</source>
        <translation>Waiting</translation>
    </message>
    <message>
        <source>检测张数</source>
        <translation>Pages scanned</translation>
    </message>
    <message>
        <source>进度条</source>
        <translation>Progress</translation>
    </message>
    <message>
        <source>灵敏度</source>
        <translation>Sensitivity</translation>
    </message>
    <message>
        <source>启动</source>
        <translation>Running</translation>
    </message>
</context>
<context>
    <name>IBatchFrame</name>
    <message>
        <source>文件调整</source>
        <translation>Edit files</translation>
    </message>
    <message>
        <source>进度</source>
        <translation>Progress</translation>
    </message>
    <message>
        <source>文件处理完成</source>
        <translation>The files have been processed</translation>
    </message>
    <message>
        <source>文件处理失败</source>
        <translation>The files could not be processed</translation>
    </message>
    <message>
        <source>请选择语言</source>
        <translation>Choose a language</translation>
    </message>
    <message>
        <source>不支持该输出格式</source>
        <translation>This output format is not supported</translation>
    </message>
    <message>
        <source>文件已存在,是否替换?</source>
        <translation>The file already exists. Replace it?</translation>
    </message>
    <message>
        <source>请至少选择两个文件</source>
        <translation>Choose at least two files</translation>
    </message>
    <message>
        <source>没有可用的插入文件名
%1</source>
        <translation>No free file name left to insert a page:
%1</translation>
    </message>
    <message>
        <source>文件已存在,未替换:
%1</source>
        <translation>The file already exists; nothing was replaced:
%1</translation>
    </message>
    <message>
        <source>文件复制失败:
%1</source>
        <translation>The file could not be copied:
%1</translation>
    </message>
    <message>
        <source>磁盘空间不足:请释放空间或选择其他位置后重试</source>
        <translation>There is not enough space on the disk: free some space or choose another place, then try again</translation>
    </message>
    <message>
        <source>请只勾选一页:替换和插入作用于勾选的那一页(现已勾选 %1 页)</source>
        <translation>Check exactly one page: replacing and inserting act on the checked page (%1 checked now).</translation>
    </message>
    <message>
        <source>原页面无法留存以便撤销,未替换:
%1</source>
        <translation>The page could not be copied aside for undo; nothing was replaced:
%1</translation>
    </message>
    <message>
        <source>页面未能替换,原页面保持不变:
%1</source>
        <translation>The page could not be replaced; the pages there are as they were:
%1</translation>
    </message>
    <message>
        <source>页面只替换了一部分,以下页面已是新文件:
%1</source>
        <translation>The replacement could not be finished; these pages already hold the new files:
%1</translation>
    </message>
    <message>
        <source>无法读取或处理、已略过的文件(共 %1 个):
%2</source>
        <translation>Files that could not be read or processed, left out (%1 in all):
%2</translation>
    </message>
    <message>
        <source>未找到跨页、已各自整页保留未分页的照片(共 %1 张):
%2</source>
        <translation>Photos with no spread found, each kept whole as one page, not split (%1 in all):
%2</translation>
    </message>
    <message>
        <source>结果尚未保存:点击“保存”后存入新文件夹:</source>
        <translation>The result is not saved yet: Save puts it into a new folder:</translation>
    </message>
</context>
<context>
    <name>IBoardToolBar</name>
    <message>
        <source>选择</source>
        <translation>Select</translation>
    </message>
    <message>
        <source>画笔</source>
        <translation>Pen</translation>
    </message>
    <message>
        <source>粗细</source>
        <translation>Thickness</translation>
    </message>
    <message>
        <source>颜色</source>
        <translation>Color</translation>
    </message>
    <message>
        <source>透明度</source>
        <translation>Transparency</translation>
    </message>
    <message>
        <source>文字</source>
        <translation>Text</translation>
    </message>
    <message>
        <source>图形</source>
        <translation>Shapes</translation>
    </message>
    <message>
        <source>橡皮擦</source>
        <translation>Eraser</translation>
    </message>
    <message>
        <source>清空</source>
        <translation>Clear</translation>
    </message>
    <message>
        <source>截图</source>
        <translation>Screenshot</translation>
    </message>
    <message>
        <source>聚光灯</source>
        <translation>Spotlight</translation>
    </message>
    <message>
        <source>闪现模式</source>
        <translation>Fading ink</translation>
    </message>
    <message>
        <source>阅读辅助</source>
        <translation>Reading aid</translation>
    </message>
    <message>
        <source>框选预览</source>
        <translation>Area preview</translation>
    </message>
    <message>
        <source>拍照</source>
        <translation>Take photo</translation>
    </message>
    <message>
        <source>模式切换</source>
        <translation>Switch mode</translation>
    </message>
</context>
<context>
    <name>IBookWidget</name>
    <message>
        <source>分页</source>
        <translation>Split into pages</translation>
    </message>
</context>
<context>
    <name>ICaptureFrame</name>
    <message>
        <source>Back</source>
        <translation>Back</translation>
    </message>
    <message>
        <source>Select</source>
        <translation>Select</translation>
    </message>
</context>
<context>
    <name>ICaptureWidget</name>
    <message>
        <source>上边</source>
        <translation>Top</translation>
    </message>
    <message>
        <source>下边</source>
        <translation>Bottom</translation>
    </message>
    <message>
        <source>左边</source>
        <translation>Left</translation>
    </message>
    <message>
        <source>右边</source>
        <translation>Right</translation>
    </message>
    <message>
        <source>应用</source>
        <translation>Apply</translation>
    </message>
    <message>
        <source> 像素</source>
        <translation> px</translation>
    </message>
</context>
<context>
    <name>IChoiceWidget</name>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>IColorFrame</name>
    <message>
        <source>Red</source>
        <translation>Red</translation>
    </message>
    <message>
        <source>Green</source>
        <translation>Green</translation>
    </message>
    <message>
        <source>Blue</source>
        <translation>Blue</translation>
    </message>
    <message>
        <source>Yellow</source>
        <translation>Yellow</translation>
    </message>
    <message>
        <source>Pink</source>
        <translation>Pink</translation>
    </message>
    <message>
        <source>Cyan</source>
        <translation>Cyan</translation>
    </message>
    <message>
        <source>Black</source>
        <translation>Black</translation>
    </message>
    <message>
        <source>White</source>
        <translation>White</translation>
    </message>
</context>
<context>
    <name>IColorPanel</name>
    <message>
        <source>Color Panel</source>
        <translation>Color</translation>
    </message>
</context>
<context>
    <name>ICommonTextElementFrame</name>
    <message>
        <source>Lock</source>
        <translation>Lock</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Copy</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Delete</translation>
    </message>
</context>
<context>
    <name>IDocument</name>
    <message>
        <source>保存</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>导入文件</source>
        <translation>Import files</translation>
    </message>
    <message>
        <source>添加文件</source>
        <translation>Add files</translation>
    </message>
    <message>
        <source>打开目录</source>
        <translation>Open folder</translation>
    </message>
    <message>
        <source>删除文件</source>
        <translation>Delete files</translation>
    </message>
    <message>
        <source>全选/反选</source>
        <translation>Select all / none</translation>
    </message>
    <message>
        <source>左全选/反选</source>
        <translation>Select left pages / none</translation>
    </message>
    <message>
        <source>右全选/反选</source>
        <translation>Select right pages / none</translation>
    </message>
    <message>
        <source>文档列表</source>
        <translation>Documents</translation>
    </message>
    <message>
        <source>书籍列表</source>
        <translation>Books</translation>
    </message>
    <message>
        <source>批量打印</source>
        <translation>Batch print</translation>
    </message>
    <message>
        <source>有缓存数据未保存,将被清空,是否继续操作?</source>
        <translation>Unsaved changes will be discarded. Continue?</translation>
    </message>
    <message>
        <source>请先选择文件</source>
        <translation>Select files first</translation>
    </message>
    <message>
        <source>确认删除选择文件？</source>
        <translation>Delete the selected files?</translation>
    </message>
    <message>
        <source>无法打开文件夹,没有找到可以打开它的程序(文件管理器):</source>
        <translation>The folder could not be opened: no program to open it (file manager) was found:</translation>
    </message>
    <message>
        <source>无法打开文件,没有找到可以打开它的程序:</source>
        <translation>The file could not be opened: no program to open it was found:</translation>
    </message>
    <message>
        <source>页面列表仍在载入(已列出 %1 项),请等全部页面列出后再处理。</source>
        <translation>The page list is still loading (%1 listed so far). Wait until every page is listed.</translation>
    </message>
    <message>
        <source>无法读取、未打印的文件(共 %1 个):</source>
        <translation>Files that could not be read and were not printed (%1 in all):</translation>
    </message>
    <message>
        <source>原页面未改动,仍在:</source>
        <translation>The original pages were not changed; they are still in:</translation>
    </message>
</context>
<context>
    <name>IDocumentBoard</name>
    <message>
        <source>今天的保存文件夹已满,未保存</source>
        <translation>Today&apos;s save folder is full; nothing was saved</translation>
    </message>
    <message>
        <source>保存失败</source>
        <translation>Saving failed</translation>
    </message>
    <message>
        <source>保存成功</source>
        <translation>Saved</translation>
    </message>
    <message>
        <source>文件不存在</source>
        <translation>The file does not exist</translation>
    </message>
    <message>
        <source>不是图片文件</source>
        <translation>Not a picture file</translation>
    </message>
    <message>
        <source>不是可识别的图片文件,或文件头已损坏</source>
        <translation>Not a picture of a known kind, or its header is damaged</translation>
    </message>
    <message>
        <source>图片太大,无法打开</source>
        <translation>The picture is too large to open</translation>
    </message>
    <message>
        <source>文件不完整(可能在复制或保存时被截断)</source>
        <translation>The file is incomplete (it may have been cut off while being copied or saved)</translation>
    </message>
    <message>
        <source>文件已损坏,无法读取</source>
        <translation>The file is damaged and cannot be read</translation>
    </message>
    <message>
        <source>无法显示此图片</source>
        <translation>This picture cannot be shown</translation>
    </message>
    <message>
        <source>文件是空的(0 字节)</source>
        <translation>The file is empty (0 bytes)</translation>
    </message>
</context>
<context>
    <name>IDocumentBottomBar</name>
    <message>
        <source>保存</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>上一张</source>
        <translation>Previous</translation>
    </message>
    <message>
        <source>下一张</source>
        <translation>Next</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>IDocumentRightBar</name>
    <message>
        <source>存储位置</source>
        <translation>Save location</translation>
    </message>
</context>
<context>
    <name>IDocumentTopBar</name>
    <message>
        <source>退出处理</source>
        <translation>Close editing</translation>
    </message>
    <message>
        <source>色彩模式</source>
        <translation>Color mode</translation>
    </message>
    <message>
        <source>文件调整</source>
        <translation>Edit files</translation>
    </message>
    <message>
        <source>文件裁剪</source>
        <translation>Crop</translation>
    </message>
    <message>
        <source>文件旋转</source>
        <translation>Rotate</translation>
    </message>
    <message>
        <source>色彩平衡</source>
        <translation>Color balance</translation>
    </message>
    <message>
        <source>文档输出</source>
        <translation>Export document</translation>
    </message>
    <message>
        <source>统一格式</source>
        <translation>Uniform format</translation>
    </message>
    <message>
        <source>重命名</source>
        <translation>Rename</translation>
    </message>
    <message>
        <source>书籍分页</source>
        <translation>Split spreads</translation>
    </message>
    <message>
        <source>批量打印</source>
        <translation>Batch print</translation>
    </message>
    <message>
        <source>撤销</source>
        <translation>Undo</translation>
    </message>
    <message>
        <source>还原</source>
        <translation>Redo</translation>
    </message>
</context>
<context>
    <name>IEditTitle</name>
    <message>
        <source>Settings</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>Minimize</source>
        <translation>Minimize</translation>
    </message>
    <message>
        <source>Maximize</source>
        <translation>Maximize</translation>
    </message>
    <message>
        <source>Restore</source>
        <translation>Restore</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>扫描仪</source>
        <translation>Scanner</translation>
    </message>
    <message>
        <source>文件处理</source>
        <translation>Documents</translation>
    </message>
    <message>
        <source>视频展台</source>
        <translation>Visualizer</translation>
    </message>
</context>
<context>
    <name>IFFmpegApi</name>
    <message>
        <source>Failed to open input stream device</source>
        <translation>The capture device could not be opened</translation>
    </message>
    <message>
        <source>Initialization output failed</source>
        <translation>The recording could not be prepared</translation>
    </message>
</context>
<context>
    <name>IFigureFrame</name>
    <message>
        <source>Straight line</source>
        <translation>Straight line</translation>
    </message>
    <message>
        <source>Arrow line</source>
        <translation>Arrow</translation>
    </message>
    <message>
        <source>Circle</source>
        <translation>Circle</translation>
    </message>
    <message>
        <source>Oval</source>
        <translation>Oval</translation>
    </message>
    <message>
        <source>Triangle</source>
        <translation>Triangle</translation>
    </message>
    <message>
        <source>Rectangle</source>
        <translation>Rectangle</translation>
    </message>
</context>
<context>
    <name>IFilesWidget</name>
    <message>
        <source>扫描替换</source>
        <translation>Replace by scan</translation>
    </message>
    <message>
        <source>扫描插入</source>
        <translation>Insert a scan</translation>
    </message>
    <message>
        <source>文件替换</source>
        <translation>Replace by file</translation>
    </message>
    <message>
        <source>文件插入</source>
        <translation>Insert a file</translation>
    </message>
</context>
<context>
    <name>IFilterWidget</name>
    <message>
        <source>彩色模式</source>
        <translation>Color</translation>
    </message>
    <message>
        <source>黑白模式</source>
        <translation>B&amp;W</translation>
    </message>
    <message>
        <source>灰度模式</source>
        <translation>Gray</translation>
    </message>
    <message>
        <source>印章模式</source>
        <translation>Stamp</translation>
    </message>
    <message>
        <source>证件底纹</source>
        <translation>Card background</translation>
    </message>
</context>
<context>
    <name>IFolderListFrame</name>
    <message>
        <source>F盘 &gt; 书刊 &gt; 书籍</source>
        <translation>Drive F &gt; Publications &gt; Books</translation>
    </message>
    <message>
        <source>缓存数据将被清空,确认导入新文件夹?</source>
        <translation>Unsaved changes will be discarded. Open the new folder?</translation>
    </message>
</context>
<context>
    <name>IHotkeySetting</name>
    <message>
        <source>请直接在键盘上输入新的快捷键</source>
        <translation>Press the new hot key on the keyboard</translation>
    </message>
    <message>
        <source>确认</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>IMsgBox</name>
    <message>
        <source>Yes</source>
        <translation>Yes</translation>
    </message>
    <message>
        <source>No</source>
        <translation>No</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Save</translation>
    </message>
</context>
<context>
    <name>IOcrLangWidget</name>
    <message>
        <source>English</source>
        <translation>English</translation>
    </message>
    <message>
        <source>Chinese</source>
        <translation>Chinese</translation>
    </message>
    <message>
        <source>请选择语言</source>
        <translation>Choose a language</translation>
    </message>
    <message>
        <source>Bashkir</source>
        <translation>Bashkir</translation>
    </message>
    <message>
        <source>Catalan</source>
        <translation>Catalan</translation>
    </message>
    <message>
        <source>Croatian</source>
        <translation>Croatian</translation>
    </message>
    <message>
        <source>Czech</source>
        <translation>Czech</translation>
    </message>
    <message>
        <source>Danish</source>
        <translation>Danish</translation>
    </message>
    <message>
        <source>Dutch</source>
        <translation>Dutch</translation>
    </message>
    <message>
        <source>Finnish</source>
        <translation>Finnish</translation>
    </message>
    <message>
        <source>French</source>
        <translation>French</translation>
    </message>
    <message>
        <source>German</source>
        <translation>German</translation>
    </message>
    <message>
        <source>Greek</source>
        <translation>Greek</translation>
    </message>
    <message>
        <source>Italian</source>
        <translation>Italian</translation>
    </message>
    <message>
        <source>Indonesian</source>
        <translation>Indonesian</translation>
    </message>
    <message>
        <source>Latvian</source>
        <translation>Latvian</translation>
    </message>
    <message>
        <source>Polish</source>
        <translation>Polish</translation>
    </message>
    <message>
        <source>Russian</source>
        <translation>Russian</translation>
    </message>
    <message>
        <source>Slovak</source>
        <translation>Slovak</translation>
    </message>
    <message>
        <source>Spanish</source>
        <translation>Spanish</translation>
    </message>
    <message>
        <source>Swedish</source>
        <translation>Swedish</translation>
    </message>
    <message>
        <source>Tatar</source>
        <translation>Tatar</translation>
    </message>
    <message>
        <source>Turkish</source>
        <translation>Turkish</translation>
    </message>
    <message>
        <source>Ukrainian</source>
        <translation>Ukrainian</translation>
    </message>
    <message>
        <source>Japanese</source>
        <translation>Japanese</translation>
    </message>
    <message>
        <source>Korean</source>
        <translation>Korean</translation>
    </message>
</context>
<context>
    <name>IOcrWidget</name>
    <message>
        <source>Word(OCR)</source>
        <translation>Word (OCR)</translation>
    </message>
    <message>
        <source>Excel(OCR)</source>
        <translation>Excel (OCR)</translation>
    </message>
    <message>
        <source>PDF</source>
        <translation>PDF</translation>
    </message>
    <message>
        <source>双层PDF(OCR)</source>
        <translation>Searchable PDF (OCR)</translation>
    </message>
    <message>
        <source>TXT(OCR)</source>
        <translation>TXT (OCR)</translation>
    </message>
    <message>
        <source>Full-PDF</source>
        <translation>Full PDF</translation>
    </message>
    <message>
        <source>OFD</source>
        <translation>OFD</translation>
    </message>
    <message>
        <source>开始</source>
        <translation>Start</translation>
    </message>
</context>
<context>
    <name>IPageHistory</name>
    <message>
        <source>页面无法恢复,未作改动:
%1</source>
        <translation>The page could not be put back; nothing was changed:
%1</translation>
    </message>
    <message>
        <source>文件已存在,未恢复:
%1</source>
        <translation>Another file already has this name; nothing was put back:
%1</translation>
    </message>
    <message>
        <source>页面无法留存,未作改动:
%1</source>
        <translation>The page could not be copied aside; nothing was changed:
%1</translation>
    </message>
    <message>
        <source>页面无法恢复,以下页面已改动且未能还原:
%1</source>
        <translation>The pages could not be restored; these pages were changed and could not be put back:
%1</translation>
    </message>
    <message>
        <source>它们改动前的文件留存于:
%1</source>
        <translation>Their files from before the change are kept in:
%1</translation>
    </message>
</context>
<context>
    <name>IParameterWidget</name>
    <message>
        <source>曝光度</source>
        <translation>Exposure</translation>
    </message>
    <message>
        <source>色相</source>
        <translation>Hue</translation>
    </message>
    <message>
        <source>饱和度</source>
        <translation>Saturation</translation>
    </message>
    <message>
        <source>对比度</source>
        <translation>Contrast</translation>
    </message>
    <message>
        <source>锐度</source>
        <translation>Sharpness</translation>
    </message>
    <message>
        <source>应用</source>
        <translation>Apply</translation>
    </message>
</context>
<context>
    <name>IRenameWidget</name>
    <message>
        <source>文件名:</source>
        <translation>File name:</translation>
    </message>
    <message>
        <source>自增</source>
        <translation>Sequential</translation>
    </message>
    <message>
        <source>偶数</source>
        <translation>Even</translation>
    </message>
    <message>
        <source>奇数</source>
        <translation>Odd</translation>
    </message>
    <message>
        <source>应用</source>
        <translation>Apply</translation>
    </message>
</context>
<context>
    <name>IReplaceBar</name>
    <message>
        <source>取消替换</source>
        <translation>Cancel replacing</translation>
    </message>
    <message>
        <source>正在替换 %1</source>
        <translation>Replacing %1</translation>
    </message>
    <message>
        <source>正在插入到 %1 之后</source>
        <translation>Inserting after %1</translation>
    </message>
    <message>
        <source>(已插入 %1 页)</source>
        <translation> (%1 page(s) inserted so far)</translation>
    </message>
    <message>
        <source>停止插入</source>
        <translation>Stop inserting</translation>
    </message>
</context>
<context>
    <name>IRotateWidget</name>
    <message>
        <source>无变化</source>
        <translation>No change</translation>
    </message>
    <message>
        <source>顺时针旋转90°</source>
        <translation>90° right</translation>
    </message>
    <message>
        <source>逆时针旋转90°</source>
        <translation>90° left</translation>
    </message>
    <message>
        <source>旋转180°</source>
        <translation>180°</translation>
    </message>
    <message>
        <source>垂直翻转</source>
        <translation>Flip vertically</translation>
    </message>
    <message>
        <source>水平翻转</source>
        <translation>Flip horizontally</translation>
    </message>
</context>
<context>
    <name>IScanFrameParts</name>
    <message>
        <source>当前状态:</source>
        <translation>Status:</translation>
    </message>
    <message>
        <source>开始</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>结束</source>
        <translation>Stop</translation>
    </message>
</context>
<context>
    <name>IScanNoticeBar</name>
    <message>
        <source>关闭</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>Enter 或 Esc 也可关闭</source>
        <translation>Enter or Esc closes it too</translation>
    </message>
    <message>
        <source>扫描提示 %1 条(可继续扫描)</source>
        <translation>Scan notices: %1 (scanning can go on)</translation>
    </message>
</context>
<context>
    <name>IScanner</name>
    <message>
        <source>未发现设备，请检查设备连接...</source>
        <translation>No device found. Check that it is connected...</translation>
    </message>
    <message>
        <source>打开设备失败，请检查设备...</source>
        <translation>The device could not be opened. Check the device...</translation>
    </message>
    <message>
        <source>设备参数设置失败，请检查设备...</source>
        <translation>The device could not be set up. Check the device...</translation>
    </message>
    <message>
        <source>设备开启预览失败，请检查设备...</source>
        <translation>The device preview could not be started. Check the device...</translation>
    </message>
    <message>
        <source>扫描设置</source>
        <translation>Scan settings</translation>
    </message>
    <message>
        <source>自动扫描</source>
        <translation>Automatic scanning</translation>
    </message>
    <message>
        <source>定时扫描</source>
        <translation>Timed scanning</translation>
    </message>
    <message>
        <source>本次拍书失败...</source>
        <translation>This scan failed...</translation>
    </message>
    <message>
        <source>处理后未生成图片...</source>
        <translation>Processing produced no picture...</translation>
    </message>
    <message>
        <source>页面已替换,继续扫描将添加新页面</source>
        <translation>The page has been replaced; further scans are added as new pages</translation>
    </message>
    <message>
        <source>扫描无法保存到:
%1</source>
        <translation>The scan could not be saved to:
%1</translation>
    </message>
    <message>
        <source>扫描无法保存到:
%1
已暂存到:
%2</source>
        <translation>The scan could not be saved to:
%1
It has been kept in:
%2</translation>
    </message>
    <message>
        <source>未找到跨页或只有单页:已作为一页保存</source>
        <translation>A single page or no spread was found: kept as one page</translation>
    </message>
    <message>
        <source>已停止插入,继续扫描将添加新页面</source>
        <translation>Inserting stopped: further scans are added as new pages</translation>
    </message>
    <message>
        <source>已在 %1 之后插入 %2 页</source>
        <translation>%2 page(s) inserted after %1</translation>
    </message>
    <message>
        <source>未在 %1 之后插入页面</source>
        <translation>No page was inserted after %1</translation>
    </message>
    <message>
        <source>磁盘空间不足:请释放空间或选择其他位置后重试</source>
        <translation>There is not enough space on the disk: free some space or choose another place, then try again</translation>
    </message>
    <message>
        <source>系统报告的错误:%1</source>
        <translation>The system reported: %1</translation>
    </message>
</context>
<context>
    <name>IScannerItem</name>
    <message>
        <source>请 手 动 框 选 区 域</source>
        <translation>Draw a frame around the area</translation>
    </message>
    <message>
        <source>请 放 证 件 正 面, 继 续 扫 描</source>
        <translation>Place the front of the card and scan on</translation>
    </message>
    <message>
        <source>请 放 证 件 反 面, 继 续 扫 描</source>
        <translation>Place the back of the card and scan on</translation>
    </message>
    <message>
        <source>区 域 内 证 件 将 被 拆 分</source>
        <translation>Cards inside the area will be split</translation>
    </message>
</context>
<context>
    <name>IScannerRightBar</name>
    <message>
        <source>色彩模式</source>
        <translation>Color mode</translation>
    </message>
    <message>
        <source>扫描模式</source>
        <translation>Scan mode</translation>
    </message>
    <message>
        <source>扫描设置</source>
        <translation>Scan settings</translation>
    </message>
    <message>
        <source>彩色模式</source>
        <translation>Color</translation>
    </message>
    <message>
        <source>印章模式</source>
        <translation>Stamp</translation>
    </message>
    <message>
        <source>黑白模式</source>
        <translation>B&amp;W</translation>
    </message>
    <message>
        <source>灰度模式</source>
        <translation>Gray</translation>
    </message>
    <message>
        <source>文档模式</source>
        <translation>Document</translation>
    </message>
    <message>
        <source>书籍模式</source>
        <translation>Book</translation>
    </message>
    <message>
        <source>选区扫描</source>
        <translation>Area</translation>
    </message>
    <message>
        <source>证件模式</source>
        <translation>Card</translation>
    </message>
    <message>
        <source>原图模式</source>
        <translation>Original</translation>
    </message>
    <message>
        <source>扫描</source>
        <translation>Scan</translation>
    </message>
    <message>
        <source>扫描方式</source>
        <translation>Scan type</translation>
    </message>
    <message>
        <source>提交</source>
        <translation>Submit</translation>
    </message>
</context>
<context>
    <name>IScannerSettingFrame</name>
    <message>
        <source>去空白页</source>
        <translation>Remove blank pages</translation>
    </message>
    <message>
        <source>裁边</source>
        <translation>Crop edges</translation>
    </message>
    <message>
        <source>古书籍</source>
        <translation>Old book</translation>
    </message>
    <message>
        <source>指套</source>
        <translation>Finger cots</translation>
    </message>
    <message>
        <source>左右分页</source>
        <translation>Split spreads</translation>
    </message>
    <message>
        <source>拆分</source>
        <translation>Split</translation>
    </message>
    <message>
        <source>上下合并</source>
        <translation>Merge top and bottom</translation>
    </message>
    <message>
        <source>左右合并</source>
        <translation>Merge side by side</translation>
    </message>
    <message>
        <source>自动预览</source>
        <translation>Automatic preview</translation>
    </message>
    <message>
        <source>孔洞填充</source>
        <translation>Fill punch holes</translation>
    </message>
    <message>
        <source>矫正文字方向</source>
        <translation>Correct text orientation</translation>
    </message>
    <message>
        <source>去黑边</source>
        <translation>Remove black borders</translation>
    </message>
    <message>
        <source>分辨率设置</source>
        <translation>Resolution</translation>
    </message>
    <message>
        <source>书籍模式</source>
        <translation>Book mode</translation>
    </message>
    <message>
        <source>证件模式</source>
        <translation>Card mode</translation>
    </message>
    <message>
        <source>文档模式</source>
        <translation>Document mode</translation>
    </message>
</context>
<context>
    <name>IScannerTypeFrame</name>
    <message>
        <source>手动扫描</source>
        <translation>Manual scanning</translation>
    </message>
    <message>
        <source>自动扫描</source>
        <translation>Automatic scanning</translation>
    </message>
    <message>
        <source>定时扫描</source>
        <translation>Timed scanning</translation>
    </message>
</context>
<context>
    <name>ISelectPreviewWidget</name>
    <message>
        <source>鼠 标 点 击 任 意 位 置 退 出 预 览</source>
        <translation>Click anywhere to leave the preview</translation>
    </message>
    <message>
        <source>请 手 动 框 选 预 览 区 域</source>
        <translation>Draw a frame around the area to preview</translation>
    </message>
</context>
<context>
    <name>ISettingFrame</name>
    <message>
        <source>设置</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>关于</source>
        <translation>About</translation>
    </message>
    <message>
        <source>格式选择</source>
        <translation>Formats</translation>
    </message>
    <message>
        <source>存储路径</source>
        <translation>Storage</translation>
    </message>
    <message>
        <source>水印设置</source>
        <translation>Watermark</translation>
    </message>
    <message>
        <source>热键设置</source>
        <translation>Hot key</translation>
    </message>
    <message>
        <source>频率设置</source>
        <translation>Frequency</translation>
    </message>
    <message>
        <source>软件名称:</source>
        <translation>Program:</translation>
    </message>
    <message>
        <source>语言设置:</source>
        <translation>Language:</translation>
    </message>
    <message>
        <source>版本号:</source>
        <translation>Version:</translation>
    </message>
    <message>
        <source>Restart the software, to activate the language setting.</source>
        <translation>The program will restart to switch the language.</translation>
    </message>
    <message>
        <source>略差</source>
        <translation>Low</translation>
    </message>
    <message>
        <source>中等</source>
        <translation>Medium</translation>
    </message>
    <message>
        <source>最佳</source>
        <translation>Best</translation>
    </message>
    <message>
        <source>请选择图片格式</source>
        <translation>Picture format</translation>
    </message>
    <message>
        <source>请选择视频格式</source>
        <translation>Video format</translation>
    </message>
    <message>
        <source>MJPG压缩率</source>
        <translation>MJPG quality</translation>
    </message>
    <message>
        <source>扫描</source>
        <translation>Scan</translation>
    </message>
    <message>
        <source>文件名</source>
        <translation>File name</translation>
    </message>
    <message>
        <source>自增</source>
        <translation>Sequential</translation>
    </message>
    <message>
        <source>偶数</source>
        <translation>Even</translation>
    </message>
    <message>
        <source>奇数</source>
        <translation>Odd</translation>
    </message>
    <message>
        <source>不加序号</source>
        <translation>No number</translation>
    </message>
    <message>
        <source>按日期自动生成文件夹</source>
        <translation>Create a folder for each day</translation>
    </message>
    <message>
        <source>图片</source>
        <translation>Pictures</translation>
    </message>
    <message>
        <source>视频</source>
        <translation>Videos</translation>
    </message>
    <message>
        <source>查看路径</source>
        <translation>Open</translation>
    </message>
    <message>
        <source>缓存数据将被清空,确认更换存储路径?</source>
        <translation>Unsaved changes will be discarded. Change the save folder?</translation>
    </message>
    <message>
        <source>Confirm modification?</source>
        <translation>Apply the change?</translation>
    </message>
    <message>
        <source>使用水印</source>
        <translation>Use a watermark</translation>
    </message>
    <message>
        <source>添加日期</source>
        <translation>Add the date</translation>
    </message>
    <message>
        <source>添加文字</source>
        <translation>Add text</translation>
    </message>
    <message>
        <source>请输入水印文本内容</source>
        <translation>Watermark text</translation>
    </message>
    <message>
        <source>透明度</source>
        <translation>Transparency</translation>
    </message>
</context>
<context>
    <name>IThicknessFrame</name>
    <message>
        <source>1 thickness</source>
        <translation>Thickness 1</translation>
    </message>
    <message>
        <source>3 thickness</source>
        <translation>Thickness 3</translation>
    </message>
    <message>
        <source>5 thickness</source>
        <translation>Thickness 5</translation>
    </message>
    <message>
        <source>7 thickness</source>
        <translation>Thickness 7</translation>
    </message>
    <message>
        <source>10 thickness</source>
        <translation>Thickness 10</translation>
    </message>
    <message>
        <source>20 thickness</source>
        <translation>Thickness 20</translation>
    </message>
    <message>
        <source>30 thickness</source>
        <translation>Thickness 30</translation>
    </message>
</context>
<context>
    <name>ITimerScannerFrame</name>
    <message>
        <source>等待</source>
        <translation>Waiting</translation>
    </message>
    <message>
        <source>时间(s)</source>
        <translation>Interval (s)</translation>
    </message>
    <message>
        <source>检测张数</source>
        <translation>Pages scanned</translation>
    </message>
    <message>
        <source>进度条</source>
        <translation>Progress</translation>
    </message>
    <message>
        <source>启动</source>
        <translation>Running</translation>
    </message>
</context>
<context>
    <name>ITwain</name>
    <message>
        <source>TWAIN驱动程序已断开连接</source>
        <translation>The TWAIN driver has disconnected</translation>
    </message>
    <message>
        <source>无法连接TWAIN驱动程序：%1</source>
        <translation>Cannot connect to the TWAIN driver: %1</translation>
    </message>
    <message>
        <source>文件未能提交给TWAIN驱动程序</source>
        <translation>The files could not be passed to the TWAIN driver</translation>
    </message>
    <message>
        <source>文件太多，无法一次提交，请分批提交</source>
        <translation>Too many files to pass at once; submit them in parts</translation>
    </message>
    <message>
        <source>未连接TWAIN驱动程序，文件未提交</source>
        <translation>Not connected to the TWAIN driver; the files were not passed</translation>
    </message>
</context>
<context>
    <name>IUnifiedFormatWidget</name>
    <message>
        <source>A3-横向</source>
        <translation>A3 land.</translation>
    </message>
    <message>
        <source>A3-纵向</source>
        <translation>A3 port.</translation>
    </message>
    <message>
        <source>A4-横向</source>
        <translation>A4 land.</translation>
    </message>
    <message>
        <source>A4-纵向</source>
        <translation>A4 port.</translation>
    </message>
    <message>
        <source>自定义</source>
        <translation>Custom</translation>
    </message>
    <message>
        <source>不变</source>
        <translation>Keep</translation>
    </message>
    <message>
        <source>最大化</source>
        <translation>Enlarge</translation>
    </message>
    <message>
        <source>铺满</source>
        <translation>Fill</translation>
    </message>
    <message>
        <source>上边缘对齐</source>
        <translation>Top</translation>
    </message>
    <message>
        <source>居中</source>
        <translation>Center</translation>
    </message>
    <message>
        <source>下边缘对齐</source>
        <translation>Bottom</translation>
    </message>
    <message>
        <source>左对齐</source>
        <translation>Left</translation>
    </message>
    <message>
        <source>右对齐</source>
        <translation>Right</translation>
    </message>
    <message>
        <source>宽:</source>
        <translation>W:</translation>
    </message>
    <message>
        <source>高:</source>
        <translation>H:</translation>
    </message>
    <message>
        <source>背景页设置:</source>
        <translation>Background page:</translation>
    </message>
    <message>
        <source>幅面</source>
        <translation>Paper size</translation>
    </message>
    <message>
        <source>颜色</source>
        <translation>Color</translation>
    </message>
    <message>
        <source>内容页与背景页:</source>
        <translation>Content page:</translation>
    </message>
    <message>
        <source>垂直对齐</source>
        <translation>Vertical</translation>
    </message>
    <message>
        <source>水平对齐</source>
        <translation>Horizontal</translation>
    </message>
    <message>
        <source>调整适应:</source>
        <translation>Fit:</translation>
    </message>
    <message>
        <source>应用</source>
        <translation>Apply</translation>
    </message>
    <message>
        <source>毫米</source>
        <translation>mm</translation>
    </message>
</context>
<context>
    <name>IUserFile</name>
    <message>
        <source>已写入,但所在文件夹未能同步到磁盘;若此时断电或拔出磁盘,文件可能丢失:
%1</source>
        <translation>Written, but its folder could not be synced to the disk; the file may be lost if the power fails or the disk is removed now:
%1</translation>
    </message>
</context>
<context>
    <name>IVideoRecordFrame</name>
    <message>
        <source>Full screen</source>
        <translation>Full screen</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Quit</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>Halt</source>
        <translation>Pause</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>录屏文件保存失败：%1</source>
        <translation>The screen recording could not be saved: %1</translation>
    </message>
</context>
<context>
    <name>IVideoRecordMsgBox</name>
    <message>
        <source>Screen recording</source>
        <translation>Screen recording</translation>
    </message>
    <message>
        <source>Open file</source>
        <translation>Open file</translation>
    </message>
    <message>
        <source>Open directory</source>
        <translation>Open folder</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Close</translation>
    </message>
</context>
<context>
    <name>IVisualizer</name>
    <message>
        <source>拍照</source>
        <translation>Take photo</translation>
    </message>
    <message>
        <source>录屏</source>
        <translation>Record</translation>
    </message>
    <message>
        <source>未发现设备，请检查设备连接...</source>
        <translation>No device found. Check that it is connected...</translation>
    </message>
    <message>
        <source>打开设备失败，请检查设备...</source>
        <translation>The device could not be opened. Check the device...</translation>
    </message>
    <message>
        <source>设备参数设置失败，请检查设备...</source>
        <translation>The device could not be set up. Check the device...</translation>
    </message>
    <message>
        <source>设备开启预览失败，请检查设备...</source>
        <translation>The device preview could not be started. Check the device...</translation>
    </message>
    <message>
        <source>拍照成功</source>
        <translation>Photo saved</translation>
    </message>
</context>
<context>
    <name>IVisualizerTypeFrame</name>
    <message>
        <source>拍照</source>
        <translation>Take photo</translation>
    </message>
    <message>
        <source>录屏</source>
        <translation>Record</translation>
    </message>
</context>
<context>
    <name>QFileDialog</name>
    <message>
        <source>Open</source>
        <translation>Open</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Lumifold</source>
        <translation>Lumifold</translation>
    </message>
</context>
</TS>
