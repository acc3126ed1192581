<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>IAutoPreviewFrame</name>
    <message>
        <source>保存</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>重扫</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>IAutoScannerFrame</name>
    <message>
        <source>等待</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>检测张数</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>进度条</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>灵敏度</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>启动</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>IBatchFrame</name>
    <message>
        <source>文件调整</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>进度</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>文件处理完成</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>文件处理失败</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>请选择语言</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>不支持该输出格式</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>文件已存在,是否替换?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>请至少选择两个文件</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>没有可用的插入文件名
%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>文件已存在,未替换:
%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>文件复制失败:
%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>磁盘空间不足:请释放空间或选择其他位置后重试</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>请只勾选一页:替换和插入作用于勾选的那一页(现已勾选 %1 页)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>原页面无法留存以便撤销,未替换:
%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>页面未能替换,原页面保持不变:
%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>页面只替换了一部分,以下页面已是新文件:
%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>无法读取或处理、已略过的文件(共 %1 个):
%2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>未找到跨页、已各自整页保留未分页的照片(共 %1 张):
%2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>结果尚未保存:点击“保存”后存入新文件夹:</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>IBoardToolBar</name>
    <message>
        <source>选择</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>画笔</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>粗细</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>颜色</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>透明度</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>文字</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>图形</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>橡皮擦</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>清空</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>截图</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>聚光灯</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>闪现模式</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>阅读辅助</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>框选预览</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>拍照</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>模式切换</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>IBookWidget</name>
    <message>
        <source>分页</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ICaptureFrame</name>
    <message>
        <source>Back</source>
        <translation>返回</translation>
    </message>
    <message>
        <source>Select</source>
        <translation>选择</translation>
    </message>
</context>
<context>
    <name>ICaptureWidget</name>
    <message>
        <source>上边</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>下边</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>左边</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>右边</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>应用</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> 像素</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>IChoiceWidget</name>
    <message>
        <source>确定</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>IColorFrame</name>
    <message>
        <source>Red</source>
        <translation>红色</translation>
    </message>
    <message>
        <source>Green</source>
        <translation>绿色</translation>
    </message>
    <message>
        <source>Blue</source>
        <translation>蓝色</translation>
    </message>
    <message>
        <source>Yellow</source>
        <translation>黄色</translation>
    </message>
    <message>
        <source>Pink</source>
        <translation>粉色</translation>
    </message>
    <message>
        <source>Cyan</source>
        <translation>青色</translation>
    </message>
    <message>
        <source>Black</source>
        <translation>黑色</translation>
    </message>
    <message>
        <source>White</source>
        <translation>白色</translation>
    </message>
</context>
<context>
    <name>IColorPanel</name>
    <message>
        <source>Color Panel</source>
        <translation>颜色</translation>
    </message>
</context>
<context>
    <name>ICommonTextElementFrame</name>
    <message>
        <source>Lock</source>
        <translation>锁定</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>复制</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>删除</translation>
    </message>
</context>
<context>
    <name>IDocument</name>
    <message>
        <source>保存</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>导入文件</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>添加文件</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>打开目录</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>删除文件</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>全选/反选</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>左全选/反选</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>右全选/反选</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>文档列表</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>书籍列表</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>批量打印</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>有缓存数据未保存,将被清空,是否继续操作?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>请先选择文件</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>确认删除选择文件？</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>无法打开文件夹,没有找到可以打开它的程序(文件管理器):</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>无法打开文件,没有找到可以打开它的程序:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>页面列表仍在载入(已列出 %1 项),请等全部页面列出后再处理。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>无法读取、未打印的文件(共 %1 个):</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>原页面未改动,仍在:</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>IDocumentBoard</name>
    <message>
        <source>今天的保存文件夹已满,未保存</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>保存失败</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>保存成功</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>文件不存在</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>不是图片文件</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>不是可识别的图片文件,或文件头已损坏</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>图片太大,无法打开</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>文件不完整(可能在复制或保存时被截断)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>文件已损坏,无法读取</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>无法显示此图片</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>文件是空的(0 字节)</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>IDocumentBottomBar</name>
    <message>
        <source>保存</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>上一张</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>下一张</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>取消</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>IDocumentRightBar</name>
    <message>
        <source>存储位置</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>IDocumentTopBar</name>
    <message>
        <source>退出处理</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>色彩模式</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>文件调整</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>文件裁剪</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>文件旋转</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>色彩平衡</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>文档输出</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>统一格式</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>重命名</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>书籍分页</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>批量打印</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>撤销</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>还原</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>IEditTitle</name>
    <message>
        <source>Settings</source>
        <translation>设置</translation>
    </message>
    <message>
        <source>Minimize</source>
        <translation>最小化</translation>
    </message>
    <message>
        <source>Maximize</source>
        <translation>最大化</translation>
    </message>
    <message>
        <source>Restore</source>
        <translation>还原</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>关闭</translation>
    </message>
    <message>
        <source>扫描仪</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>文件处理</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>视频展台</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>IFFmpegApi</name>
    <message>
        <source>Failed to open input stream device</source>
        <translation>打开采集设备失败</translation>
    </message>
    <message>
        <source>Initialization output failed</source>
        <translation>录制初始化失败</translation>
    </message>
</context>
<context>
    <name>IFigureFrame</name>
    <message>
        <source>Straight line</source>
        <translation>直线</translation>
    </message>
    <message>
        <source>Arrow line</source>
        <translation>箭头</translation>
    </message>
    <message>
        <source>Circle</source>
        <translation>圆形</translation>
    </message>
    <message>
        <source>Oval</source>
        <translation>椭圆</translation>
    </message>
    <message>
        <source>Triangle</source>
        <translation>三角形</translation>
    </message>
    <message>
        <source>Rectangle</source>
        <translation>矩形</translation>
    </message>
</context>
<context>
    <name>IFilesWidget</name>
    <message>
        <source>扫描替换</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>扫描插入</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>文件替换</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>文件插入</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>IFilterWidget</name>
    <message>
        <source>彩色模式</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>黑白模式</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>灰度模式</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>印章模式</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>证件底纹</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>IFolderListFrame</name>
    <message>
        <source>F盘 &gt; 书刊 &gt; 书籍</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>缓存数据将被清空,确认导入新文件夹?</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>IHotkeySetting</name>
    <message>
        <source>请直接在键盘上输入新的快捷键</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>确认</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>取消</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>IMsgBox</name>
    <message>
        <source>Yes</source>
        <translation>是</translation>
    </message>
    <message>
        <source>No</source>
        <translation>否</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>保存</translation>
    </message>
</context>
<context>
    <name>IOcrLangWidget</name>
    <message>
        <source>English</source>
        <translation>英语</translation>
    </message>
    <message>
        <source>Chinese</source>
        <translation>中文</translation>
    </message>
    <message>
        <source>请选择语言</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Bashkir</source>
        <translation>巴什基尔语</translation>
    </message>
    <message>
        <source>Catalan</source>
        <translation>加泰罗尼亚语</translation>
    </message>
    <message>
        <source>Croatian</source>
        <translation>克罗地亚语</translation>
    </message>
    <message>
        <source>Czech</source>
        <translation>捷克语</translation>
    </message>
    <message>
        <source>Danish</source>
        <translation>丹麦语</translation>
    </message>
    <message>
        <source>Dutch</source>
        <translation>荷兰语</translation>
    </message>
    <message>
        <source>Finnish</source>
        <translation>芬兰语</translation>
    </message>
    <message>
        <source>French</source>
        <translation>法语</translation>
    </message>
    <message>
        <source>German</source>
        <translation>德语</translation>
    </message>
    <message>
        <source>Greek</source>
        <translation>希腊语</translation>
    </message>
    <message>
        <source>Italian</source>
        <translation>意大利语</translation>
    </message>
    <message>
        <source>Indonesian</source>
        <translation>印度尼西亚语</translation>
    </message>
    <message>
        <source>Latvian</source>
        <translation>拉脱维亚语</translation>
    </message>
    <message>
        <source>Polish</source>
        <translation>波兰语</translation>
    </message>
    <message>
        <source>Russian</source>
        <translation>俄语</translation>
    </message>
    <message>
        <source>Slovak</source>
        <translation>斯洛伐克语</translation>
    </message>
    <message>
        <source>Spanish</source>
        <translation>西班牙语</translation>
    </message>
    <message>
        <source>Swedish</source>
        <translation>瑞典语</translation>
    </message>
    <message>
        <source>Tatar</source>
        <translation>鞑靼语</translation>
    </message>
    <message>
        <source>Turkish</source>
        <translation>土耳其语</translation>
    </message>
    <message>
        <source>Ukrainian</source>
        <translation>乌克兰语</translation>
    </message>
    <message>
        <source>Japanese</source>
        <translation>日语</translation>
    </message>
    <message>
        <source>Korean</source>
        <translation>韩语</translation>
    </message>
</context>
<context>
    <name>IOcrWidget</name>
    <message>
        <source>Word(OCR)</source>
        <translation>Word(OCR)</translation>
    </message>
    <message>
        <source>Excel(OCR)</source>
        <translation>Excel(OCR)</translation>
    </message>
    <message>
        <source>PDF</source>
        <translation>PDF</translation>
    </message>
    <message>
        <source>双层PDF(OCR)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>TXT(OCR)</source>
        <translation>TXT(OCR)</translation>
    </message>
    <message>
        <source>Full-PDF</source>
        <translation>Full-PDF</translation>
    </message>
    <message>
        <source>OFD</source>
        <translation>OFD</translation>
    </message>
    <message>
        <source>开始</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>IPageHistory</name>
    <message>
        <source>页面无法恢复,未作改动:
%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>文件已存在,未恢复:
%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>页面无法留存,未作改动:
%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>页面无法恢复,以下页面已改动且未能还原:
%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>它们改动前的文件留存于:
%1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>IParameterWidget</name>
    <message>
        <source>曝光度</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>色相</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>饱和度</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>对比度</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>锐度</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>应用</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>IRenameWidget</name>
    <message>
        <source>文件名:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>自增</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>偶数</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>奇数</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>应用</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>IReplaceBar</name>
    <message>
        <source>取消替换</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>正在替换 %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>正在插入到 %1 之后</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>(已插入 %1 页)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>停止插入</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>IRotateWidget</name>
    <message>
        <source>无变化</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>顺时针旋转90°</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>逆时针旋转90°</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>旋转180°</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>垂直翻转</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>水平翻转</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>IScanFrameParts</name>
    <message>
        <source>当前状态:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>开始</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>结束</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>IScanNoticeBar</name>
    <message>
        <source>关闭</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enter 或 Esc 也可关闭</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>扫描提示 %1 条(可继续扫描)</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>IScanner</name>
    <message>
        <source>未发现设备，请检查设备连接...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>打开设备失败，请检查设备...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>设备参数设置失败，请检查设备...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>设备开启预览失败，请检查设备...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>扫描设置</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>自动扫描</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>定时扫描</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>本次拍书失败...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>处理后未生成图片...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>页面已替换,继续扫描将添加新页面</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>扫描无法保存到:
%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>扫描无法保存到:
%1
已暂存到:
%2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>未找到跨页或只有单页:已作为一页保存</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>已停止插入,继续扫描将添加新页面</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>已在 %1 之后插入 %2 页</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>未在 %1 之后插入页面</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>磁盘空间不足:请释放空间或选择其他位置后重试</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>系统报告的错误:%1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>IScannerItem</name>
    <message>
        <source>请 手 动 框 选 区 域</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>请 放 证 件 正 面, 继 续 扫 描</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>请 放 证 件 反 面, 继 续 扫 描</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>区 域 内 证 件 将 被 拆 分</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>IScannerRightBar</name>
    <message>
        <source>色彩模式</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>扫描模式</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>扫描设置</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>彩色模式</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>印章模式</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>黑白模式</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>灰度模式</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>文档模式</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>书籍模式</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>选区扫描</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>证件模式</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>原图模式</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>扫描</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>扫描方式</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>提交</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>IScannerSettingFrame</name>
    <message>
        <source>去空白页</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>裁边</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>古书籍</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>指套</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>左右分页</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>拆分</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>上下合并</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>左右合并</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>自动预览</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>孔洞填充</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>矫正文字方向</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>去黑边</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>分辨率设置</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>书籍模式</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>证件模式</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>文档模式</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>IScannerTypeFrame</name>
    <message>
        <source>手动扫描</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>自动扫描</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>定时扫描</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ISelectPreviewWidget</name>
    <message>
        <source>鼠 标 点 击 任 意 位 置 退 出 预 览</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>请 手 动 框 选 预 览 区 域</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ISettingFrame</name>
    <message>
        <source>设置</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>关于</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>格式选择</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>存储路径</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>水印设置</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>热键设置</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>频率设置</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>软件名称:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>语言设置:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>版本号:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Restart the software, to activate the language setting.</source>
        <translation>软件将重新启动以切换语言。</translation>
    </message>
    <message>
        <source>略差</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>中等</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>最佳</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>请选择图片格式</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>请选择视频格式</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>MJPG压缩率</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>扫描</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>文件名</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>自增</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>偶数</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>奇数</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>不加序号</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>按日期自动生成文件夹</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>图片</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>视频</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>查看路径</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>缓存数据将被清空,确认更换存储路径?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Confirm modification?</source>
        <translation>确认修改？</translation>
    </message>
    <message>
        <source>使用水印</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>添加日期</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>添加文字</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>请输入水印文本内容</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>透明度</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>IThicknessFrame</name>
    <message>
        <source>1 thickness</source>
        <translation>粗细 1</translation>
    </message>
    <message>
        <source>3 thickness</source>
        <translation>粗细 3</translation>
    </message>
    <message>
        <source>5 thickness</source>
        <translation>粗细 5</translation>
    </message>
    <message>
        <source>7 thickness</source>
        <translation>粗细 7</translation>
    </message>
    <message>
        <source>10 thickness</source>
        <translation>粗细 10</translation>
    </message>
    <message>
        <source>20 thickness</source>
        <translation>粗细 20</translation>
    </message>
    <message>
        <source>30 thickness</source>
        <translation>粗细 30</translation>
    </message>
</context>
<context>
    <name>ITimerScannerFrame</name>
    <message>
        <source>等待</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>时间(s)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>检测张数</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>进度条</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>启动</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ITwain</name>
    <message>
        <source>TWAIN驱动程序已断开连接</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>无法连接TWAIN驱动程序：%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>文件未能提交给TWAIN驱动程序</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>文件太多，无法一次提交，请分批提交</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>未连接TWAIN驱动程序，文件未提交</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>IUnifiedFormatWidget</name>
    <message>
        <source>A3-横向</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A3-纵向</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A4-横向</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A4-纵向</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>自定义</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>不变</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>最大化</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>铺满</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>上边缘对齐</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>居中</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>下边缘对齐</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>左对齐</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>右对齐</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>宽:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>高:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>背景页设置:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>幅面</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>颜色</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>内容页与背景页:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>垂直对齐</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>水平对齐</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>调整适应:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>应用</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>毫米</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>IUserFile</name>
    <message>
        <source>已写入,但所在文件夹未能同步到磁盘;若此时断电或拔出磁盘,文件可能丢失:
%1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>IVideoRecordFrame</name>
    <message>
        <source>Full screen</source>
        <translation>全屏</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>退出</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>开始</translation>
    </message>
    <message>
        <source>Halt</source>
        <translation>暂停</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>停止</translation>
    </message>
    <message>
        <source>录屏文件保存失败：%1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>IVideoRecordMsgBox</name>
    <message>
        <source>Screen recording</source>
        <translation>录屏</translation>
    </message>
    <message>
        <source>Open file</source>
        <translation>打开文件</translation>
    </message>
    <message>
        <source>Open directory</source>
        <translation>打开目录</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>关闭</translation>
    </message>
</context>
<context>
    <name>IVisualizer</name>
    <message>
        <source>拍照</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>录屏</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>未发现设备，请检查设备连接...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>打开设备失败，请检查设备...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>设备参数设置失败，请检查设备...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>设备开启预览失败，请检查设备...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>拍照成功</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>IVisualizerTypeFrame</name>
    <message>
        <source>拍照</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>录屏</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>QFileDialog</name>
    <message>
        <source>Open</source>
        <translation>打开</translation>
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
