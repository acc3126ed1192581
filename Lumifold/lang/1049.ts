<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>IAutoPreviewFrame</name>
    <message>
        <source>保存</source>
        <translation>Сохранить</translation>
    </message>
    <message>
        <source>重扫</source>
        <translation>Повторить</translation>
    </message>
</context>
<context>
    <name>IAutoScannerFrame</name>
    <message>
        <source>等待</source>
        <translation>Ожидание</translation>
    </message>
    <message>
        <source>检测张数</source>
        <translation>Отсканировано страниц</translation>
    </message>
    <message>
        <source>进度条</source>
        <translation>Ход работы</translation>
    </message>
    <message>
        <source>灵敏度</source>
        <translation>Чувствительность</translation>
    </message>
    <message>
        <source>启动</source>
        <translation>Идёт</translation>
    </message>
</context>
<context>
    <name>IBatchFrame</name>
    <message>
        <source>文件调整</source>
        <translation>Правка файлов</translation>
    </message>
    <message>
        <source>进度</source>
        <translation>Выполнено</translation>
    </message>
    <message>
        <source>文件处理完成</source>
        <translation>Файлы обработаны</translation>
    </message>
    <message>
        <source>文件处理失败</source>
        <translation>Не удалось обработать файлы</translation>
    </message>
    <message>
        <source>请选择语言</source>
        <translation>Выберите язык</translation>
    </message>
    <message>
        <source>不支持该输出格式</source>
        <translation>Этот формат вывода не поддерживается</translation>
    </message>
    <message>
        <source>文件已存在,是否替换?</source>
        <translation>Файл уже существует. Заменить его?</translation>
    </message>
    <message>
        <source>请至少选择两个文件</source>
        <translation>Выберите не менее двух файлов</translation>
    </message>
    <message>
        <source>没有可用的插入文件名
%1</source>
        <translation>Нет свободного имени файла для вставки:
%1</translation>
    </message>
    <message>
        <source>文件已存在,未替换:
%1</source>
        <translation>Файл уже существует, замена не выполнена:
%1</translation>
    </message>
    <message>
        <source>文件复制失败:
%1</source>
        <translation>Не удалось скопировать файл:
%1</translation>
    </message>
    <message>
        <source>磁盘空间不足:请释放空间或选择其他位置后重试</source>
        <translation>Недостаточно места на диске: освободите место или выберите другое расположение и повторите попытку</translation>
    </message>
    <message>
        <source>请只勾选一页:替换和插入作用于勾选的那一页(现已勾选 %1 页)</source>
        <translation>Отметьте ровно одну страницу: замена и вставка действуют на отмеченную страницу (сейчас отмечено: %1).</translation>
    </message>
    <message>
        <source>原页面无法留存以便撤销,未替换:
%1</source>
        <translation>Не удалось сохранить копию страницы для отмены, замена не выполнена:
%1</translation>
    </message>
    <message>
        <source>页面未能替换,原页面保持不变:
%1</source>
        <translation>Страницу не удалось заменить; страницы остались прежними:
%1</translation>
    </message>
    <message>
        <source>页面只替换了一部分,以下页面已是新文件:
%1</source>
        <translation>Замену не удалось завершить; эти страницы уже содержат новые файлы:
%1</translation>
    </message>
    <message>
        <source>无法读取或处理、已略过的文件(共 %1 个):
%2</source>
        <translation>Файлы, которые не удалось прочитать или обработать, пропущены (всего %1):
%2</translation>
    </message>
    <message>
        <source>未找到跨页、已各自整页保留未分页的照片(共 %1 张):
%2</source>
        <translation>Снимки без найденного разворота, каждый сохранён целиком одной страницей, без разделения (всего %1):
%2</translation>
    </message>
    <message>
        <source>结果尚未保存:点击“保存”后存入新文件夹:</source>
        <translation>Результат ещё не сохранён: кнопка «Сохранить» поместит его в новую папку:</translation>
    </message>
</context>
<context>
    <name>IBoardToolBar</name>
    <message>
        <source>选择</source>
        <translation>Выбор</translation>
    </message>
    <message>
        <source>画笔</source>
        <translation>Перо</translation>
    </message>
    <message>
        <source>粗细</source>
        <translation>Толщина</translation>
    </message>
    <message>
        <source>颜色</source>
        <translation>Цвет</translation>
    </message>
    <message>
        <source>透明度</source>
        <translation>Прозрачность</translation>
    </message>
    <message>
        <source>文字</source>
        <translation>Текст</translation>
    </message>
    <message>
        <source>图形</source>
        <translation>Фигуры</translation>
    </message>
    <message>
        <source>橡皮擦</source>
        <translation>Ластик</translation>
    </message>
    <message>
        <source>清空</source>
        <translation>Очистить</translation>
    </message>
    <message>
        <source>截图</source>
        <translation>Снимок экрана</translation>
    </message>
    <message>
        <source>聚光灯</source>
        <translation>Прожектор</translation>
    </message>
    <message>
        <source>闪现模式</source>
        <translation>Исчезание</translation>
    </message>
    <message>
        <source>阅读辅助</source>
        <translation>Чтение</translation>
    </message>
    <message>
        <source>框选预览</source>
        <translation>Область</translation>
    </message>
    <message>
        <source>拍照</source>
        <translation>Снимок</translation>
    </message>
    <message>
        <source>模式切换</source>
        <translation>Сменить режим</translation>
    </message>
</context>
<context>
    <name>IBookWidget</name>
    <message>
        <source>分页</source>
        <translation>На страницы</translation>
    </message>
</context>
<context>
    <name>ICaptureFrame</name>
    <message>
        <source>Back</source>
        <translation>Назад</translation>
    </message>
    <message>
        <source>Select</source>
        <translation>Выбрать</translation>
    </message>
</context>
<context>
    <name>ICaptureWidget</name>
    <message>
        <source>上边</source>
        <translation>Сверху</translation>
    </message>
    <message>
        <source>下边</source>
        <translation>Снизу</translation>
    </message>
    <message>
        <source>左边</source>
        <translation>Слева</translation>
    </message>
    <message>
        <source>右边</source>
        <translation>Справа</translation>
    </message>
    <message>
        <source>应用</source>
        <translation>Применить</translation>
    </message>
    <message>
        <source> 像素</source>
        <translation> пикс.</translation>
    </message>
</context>
<context>
    <name>IChoiceWidget</name>
    <message>
        <source>确定</source>
        <translation>ОК</translation>
    </message>
</context>
<context>
    <name>IColorFrame</name>
    <message>
        <source>Red</source>
        <translation>Красный</translation>
    </message>
    <message>
        <source>Green</source>
        <translation>Зелёный</translation>
    </message>
    <message>
        <source>Blue</source>
        <translation>Синий</translation>
    </message>
    <message>
        <source>Yellow</source>
        <translation>Жёлтый</translation>
    </message>
    <message>
        <source>Pink</source>
        <translation>Розовый</translation>
    </message>
    <message>
        <source>Cyan</source>
        <translation>Голубой</translation>
    </message>
    <message>
        <source>Black</source>
        <translation>Чёрный</translation>
    </message>
    <message>
        <source>White</source>
        <translation>Белый</translation>
    </message>
</context>
<context>
    <name>IColorPanel</name>
    <message>
        <source>Color Panel</source>
        <translation>Цвет</translation>
    </message>
</context>
<context>
    <name>ICommonTextElementFrame</name>
    <message>
        <source>Lock</source>
        <translation>Закрепить</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Копировать</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Удалить</translation>
    </message>
</context>
<context>
    <name>IDocument</name>
    <message>
        <source>保存</source>
        <translation>Сохранить</translation>
    </message>
    <message>
        <source>导入文件</source>
        <translation>Импорт файлов</translation>
    </message>
    <message>
        <source>添加文件</source>
        <translation>Добавить файлы</translation>
    </message>
    <message>
        <source>打开目录</source>
        <translation>Открыть папку</translation>
    </message>
    <message>
        <source>删除文件</source>
        <translation>Удалить файлы</translation>
    </message>
    <message>
        <source>全选/反选</source>
        <translation>Выбрать все / снять</translation>
    </message>
    <message>
        <source>左全选/反选</source>
        <translation>Выбрать левые / снять</translation>
    </message>
    <message>
        <source>右全选/反选</source>
        <translation>Выбрать правые / снять</translation>
    </message>
    <message>
        <source>文档列表</source>
        <translation>Документы</translation>
    </message>
    <message>
        <source>书籍列表</source>
        <translation>Книги</translation>
    </message>
    <message>
        <source>批量打印</source>
        <translation>Пакетная печать</translation>
    </message>
    <message>
        <source>有缓存数据未保存,将被清空,是否继续操作?</source>
        <translation>Несохранённые изменения будут удалены. Продолжить?</translation>
    </message>
    <message>
        <source>请先选择文件</source>
        <translation>Сначала выберите файлы</translation>
    </message>
    <message>
        <source>确认删除选择文件？</source>
        <translation>Удалить выбранные файлы?</translation>
    </message>
    <message>
        <source>无法打开文件夹,没有找到可以打开它的程序(文件管理器):</source>
        <translation>Не удалось открыть папку: не найдена программа для её открытия (файловый менеджер):</translation>
    </message>
    <message>
        <source>无法打开文件,没有找到可以打开它的程序:</source>
        <translation>Не удалось открыть файл: не найдена программа для его открытия:</translation>
    </message>
    <message>
        <source>页面列表仍在载入(已列出 %1 项),请等全部页面列出后再处理。</source>
        <translation>Список страниц ещё загружается (пока показано: %1). Дождитесь, пока будут показаны все страницы.</translation>
    </message>
    <message>
        <source>无法读取、未打印的文件(共 %1 个):</source>
        <translation>Файлы, которые не удалось прочитать, не напечатаны (всего %1):</translation>
    </message>
    <message>
        <source>原页面未改动,仍在:</source>
        <translation>Исходные страницы не изменены и остались в:</translation>
    </message>
</context>
<context>
    <name>IDocumentBoard</name>
    <message>
        <source>今天的保存文件夹已满,未保存</source>
        <translation>Папка сохранения за сегодня заполнена, ничего не сохранено</translation>
    </message>
    <message>
        <source>保存失败</source>
        <translation>Не удалось сохранить</translation>
    </message>
    <message>
        <source>保存成功</source>
        <translation>Сохранено</translation>
    </message>
    <message>
        <source>文件不存在</source>
        <translation>Файл не существует</translation>
    </message>
    <message>
        <source>不是图片文件</source>
        <translation>Это не файл изображения</translation>
    </message>
    <message>
        <source>不是可识别的图片文件,或文件头已损坏</source>
        <translation>Изображение неизвестного типа, или его заголовок повреждён</translation>
    </message>
    <message>
        <source>图片太大,无法打开</source>
        <translation>Изображение слишком велико, чтобы его открыть</translation>
    </message>
    <message>
        <source>文件不完整(可能在复制或保存时被截断)</source>
        <translation>Файл неполный (возможно, он был обрезан при копировании или сохранении)</translation>
    </message>
    <message>
        <source>文件已损坏,无法读取</source>
        <translation>Файл повреждён, его не удаётся прочитать</translation>
    </message>
    <message>
        <source>无法显示此图片</source>
        <translation>Это изображение не удаётся показать</translation>
    </message>
    <message>
        <source>文件是空的(0 字节)</source>
        <translation>Файл пуст (0 байт)</translation>
    </message>
</context>
<context>
    <name>IDocumentBottomBar</name>
    <message>
        <source>保存</source>
        <translation>Сохранить</translation>
    </message>
    <message>
        <source>上一张</source>
        <translation>Предыдущая</translation>
    </message>
    <message>
        <source>下一张</source>
        <translation>Следующая</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Отмена</translation>
    </message>
</context>
<context>
    <name>IDocumentRightBar</name>
    <message>
        <source>存储位置</source>
        <translation>Место сохранения</translation>
    </message>
</context>
<context>
    <name>IDocumentTopBar</name>
    <message>
        <source>退出处理</source>
        <translation>Закрыть правку</translation>
    </message>
    <message>
        <source>色彩模式</source>
        <translation>Цветовой режим</translation>
    </message>
    <message>
        <source>文件调整</source>
        <translation>Правка файлов</translation>
    </message>
    <message>
        <source>文件裁剪</source>
        <translation>Обрезка</translation>
    </message>
    <message>
        <source>文件旋转</source>
        <translation>Поворот</translation>
    </message>
    <message>
        <source>色彩平衡</source>
        <translation>Цветовой баланс</translation>
    </message>
    <message>
        <source>文档输出</source>
        <translation>Экспорт</translation>
    </message>
    <message>
        <source>统一格式</source>
        <translation>Единый формат</translation>
    </message>
    <message>
        <source>重命名</source>
        <translation>Переименовать</translation>
    </message>
    <message>
        <source>书籍分页</source>
        <translation>Разбивка книги</translation>
    </message>
    <message>
        <source>批量打印</source>
        <translation>Пакетная печать</translation>
    </message>
    <message>
        <source>撤销</source>
        <translation>Отменить</translation>
    </message>
    <message>
        <source>还原</source>
        <translation>Вернуть</translation>
    </message>
</context>
<context>
    <name>IEditTitle</name>
    <message>
        <source>Settings</source>
        <translation>Настройки</translation>
    </message>
    <message>
        <source>Minimize</source>
        <translation>Свернуть</translation>
    </message>
    <message>
        <source>Maximize</source>
        <translation>Развернуть</translation>
    </message>
    <message>
        <source>Restore</source>
        <translation>Восстановить</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Закрыть</translation>
    </message>
    <message>
        <source>扫描仪</source>
        <translation>Сканер</translation>
    </message>
    <message>
        <source>文件处理</source>
        <translation>Документы</translation>
    </message>
    <message>
        <source>视频展台</source>
        <translation>Визуализатор</translation>
    </message>
</context>
<context>
    <name>IFFmpegApi</name>
    <message>
        <source>Failed to open input stream device</source>
        <translation>Не удалось открыть устройство захвата</translation>
    </message>
    <message>
        <source>Initialization output failed</source>
        <translation>Не удалось подготовить запись</translation>
    </message>
</context>
<context>
    <name>IFigureFrame</name>
    <message>
        <source>Straight line</source>
        <translation>Прямая</translation>
    </message>
    <message>
        <source>Arrow line</source>
        <translation>Стрелка</translation>
    </message>
    <message>
        <source>Circle</source>
        <translation>Круг</translation>
    </message>
    <message>
        <source>Oval</source>
        <translation>Овал</translation>
    </message>
    <message>
        <source>Triangle</source>
        <translation>Треугольник</translation>
    </message>
    <message>
        <source>Rectangle</source>
        <translation>Прямоугольник</translation>
    </message>
</context>
<context>
    <name>IFilesWidget</name>
    <message>
        <source>扫描替换</source>
        <translation>Замена сканом</translation>
    </message>
    <message>
        <source>扫描插入</source>
        <translation>Вставка скана</translation>
    </message>
    <message>
        <source>文件替换</source>
        <translation>Замена файлом</translation>
    </message>
    <message>
        <source>文件插入</source>
        <translation>Вставка файла</translation>
    </message>
</context>
<context>
    <name>IFilterWidget</name>
    <message>
        <source>彩色模式</source>
        <translation>Цветной</translation>
    </message>
    <message>
        <source>黑白模式</source>
        <translation>Ч/б</translation>
    </message>
    <message>
        <source>灰度模式</source>
        <translation>Серый</translation>
    </message>
    <message>
        <source>印章模式</source>
        <translation>Штамп</translation>
    </message>
    <message>
        <source>证件底纹</source>
        <translation>Фон ID-карты</translation>
    </message>
</context>
<context>
    <name>IFolderListFrame</name>
    <message>
        <source>F盘 &gt; 书刊 &gt; 书籍</source>
        <translation>Диск F &gt; Издания &gt; Книги</translation>
    </message>
    <message>
        <source>缓存数据将被清空,确认导入新文件夹?</source>
        <translation>Несохранённые изменения будут удалены. Открыть новую папку?</translation>
    </message>
</context>
<context>
    <name>IHotkeySetting</name>
    <message>
        <source>请直接在键盘上输入新的快捷键</source>
        <translation>Нажмите новую горячую клавишу</translation>
    </message>
    <message>
        <source>确认</source>
        <translation>ОК</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Отмена</translation>
    </message>
</context>
<context>
    <name>IMsgBox</name>
    <message>
        <source>Yes</source>
        <translation>Да</translation>
    </message>
    <message>
        <source>No</source>
        <translation>Нет</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>ОК</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Сохранить</translation>
    </message>
</context>
<context>
    <name>IOcrLangWidget</name>
    <message>
        <source>English</source>
        <translation>Английский</translation>
    </message>
    <message>
        <source>Chinese</source>
        <translation>Китайский</translation>
    </message>
    <message>
        <source>请选择语言</source>
        <translation>Выберите язык</translation>
    </message>
    <message>
        <source>Bashkir</source>
        <translation>Башкирский</translation>
    </message>
    <message>
        <source>Catalan</source>
        <translation>Каталанский</translation>
    </message>
    <message>
        <source>Croatian</source>
        <translation>Хорватский</translation>
    </message>
    <message>
        <source>Czech</source>
        <translation>Чешский</translation>
    </message>
    <message>
        <source>Danish</source>
        <translation>Датский</translation>
    </message>
    <message>
        <source>Dutch</source>
        <translation>Нидерландский</translation>
    </message>
    <message>
        <source>Finnish</source>
        <translation>Финский</translation>
    </message>
    <message>
        <source>French</source>
        <translation>Французский</translation>
    </message>
    <message>
        <source>German</source>
        <translation>Немецкий</translation>
    </message>
    <message>
        <source>Greek</source>
        <translation>Греческий</translation>
    </message>
    <message>
        <source>Italian</source>
        <translation>Итальянский</translation>
    </message>
    <message>
        <source>Indonesian</source>
        <translation>Индонезийский</translation>
    </message>
    <message>
        <source>Latvian</source>
        <translation>Латышский</translation>
    </message>
    <message>
        <source>Polish</source>
        <translation>Польский</translation>
    </message>
    <message>
        <source>Russian</source>
        <translation>Русский</translation>
    </message>
    <message>
        <source>Slovak</source>
        <translation>Словацкий</translation>
    </message>
    <message>
        <source>Spanish</source>
        <translation>Испанский</translation>
    </message>
    <message>
        <source>Swedish</source>
        <translation>Шведский</translation>
    </message>
    <message>
        <source>Tatar</source>
        <translation>Татарский</translation>
    </message>
    <message>
        <source>Turkish</source>
        <translation>Турецкий</translation>
    </message>
    <message>
        <source>Ukrainian</source>
        <translation>Украинский</translation>
    </message>
    <message>
        <source>Japanese</source>
        <translation>Японский</translation>
    </message>
    <message>
        <source>Korean</source>
        <translation>Корейский</translation>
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
        <translation>PDF с текстом (OCR)</translation>
    </message>
    <message>
        <source>TXT(OCR)</source>
        <translation>TXT (OCR)</translation>
    </message>
    <message>
        <source>Full-PDF</source>
        <translation>Полный PDF</translation>
    </message>
    <message>
        <source>OFD</source>
        <translation>OFD</translation>
    </message>
    <message>
        <source>开始</source>
        <translation>Старт</translation>
    </message>
</context>
<context>
    <name>IPageHistory</name>
    <message>
        <source>页面无法恢复,未作改动:
%1</source>
        <translation>Не удалось вернуть страницу, ничего не изменено:
%1</translation>
    </message>
    <message>
        <source>文件已存在,未恢复:
%1</source>
        <translation>Файл с таким именем уже существует, страница не возвращена:
%1</translation>
    </message>
    <message>
        <source>页面无法留存,未作改动:
%1</source>
        <translation>Не удалось сохранить копию страницы, ничего не изменено:
%1</translation>
    </message>
    <message>
        <source>页面无法恢复,以下页面已改动且未能还原:
%1</source>
        <translation>Страницы не удалось восстановить; эти страницы изменены, и вернуть их не удалось:
%1</translation>
    </message>
    <message>
        <source>它们改动前的文件留存于:
%1</source>
        <translation>Их файлы до изменения сохранены в:
%1</translation>
    </message>
</context>
<context>
    <name>IParameterWidget</name>
    <message>
        <source>曝光度</source>
        <translation>Экспозиция</translation>
    </message>
    <message>
        <source>色相</source>
        <translation>Оттенок</translation>
    </message>
    <message>
        <source>饱和度</source>
        <translation>Насыщ.</translation>
    </message>
    <message>
        <source>对比度</source>
        <translation>Контраст</translation>
    </message>
    <message>
        <source>锐度</source>
        <translation>Резкость</translation>
    </message>
    <message>
        <source>应用</source>
        <translation>Применить</translation>
    </message>
</context>
<context>
    <name>IRenameWidget</name>
    <message>
        <source>文件名:</source>
        <translation>Имя файла:</translation>
    </message>
    <message>
        <source>自增</source>
        <translation>Подряд</translation>
    </message>
    <message>
        <source>偶数</source>
        <translation>Чётные</translation>
    </message>
    <message>
        <source>奇数</source>
        <translation>Нечётные</translation>
    </message>
    <message>
        <source>应用</source>
        <translation>Применить</translation>
    </message>
</context>
<context>
    <name>IReplaceBar</name>
    <message>
        <source>取消替换</source>
        <translation>Отменить замену</translation>
    </message>
    <message>
        <source>正在替换 %1</source>
        <translation>Заменяется %1</translation>
    </message>
    <message>
        <source>正在插入到 %1 之后</source>
        <translation>Вставка после %1</translation>
    </message>
    <message>
        <source>(已插入 %1 页)</source>
        <translation> (вставлено страниц: %1)</translation>
    </message>
    <message>
        <source>停止插入</source>
        <translation>Остановить вставку</translation>
    </message>
</context>
<context>
    <name>IRotateWidget</name>
    <message>
        <source>无变化</source>
        <translation>Без изменений</translation>
    </message>
    <message>
        <source>顺时针旋转90°</source>
        <translation>90° вправо</translation>
    </message>
    <message>
        <source>逆时针旋转90°</source>
        <translation>90° влево</translation>
    </message>
    <message>
        <source>旋转180°</source>
        <translation>180°</translation>
    </message>
    <message>
        <source>垂直翻转</source>
        <translation>Отразить ↕</translation>
    </message>
    <message>
        <source>水平翻转</source>
        <translation>Отразить ↔</translation>
    </message>
</context>
<context>
    <name>IScanFrameParts</name>
    <message>
        <source>当前状态:</source>
        <translation>Состояние:</translation>
    </message>
    <message>
        <source>开始</source>
        <translation>Старт</translation>
    </message>
    <message>
        <source>结束</source>
        <translation>Стоп</translation>
    </message>
</context>
<context>
    <name>IScanNoticeBar</name>
    <message>
        <source>关闭</source>
        <translation>Закрыть</translation>
    </message>
    <message>
        <source>Enter 或 Esc 也可关闭</source>
        <translation>Закрыть можно и клавишей Enter или Esc</translation>
    </message>
    <message>
        <source>扫描提示 %1 条(可继续扫描)</source>
        <translation>Уведомления сканирования: %1 (сканирование можно продолжать)</translation>
    </message>
</context>
<context>
    <name>IScanner</name>
    <message>
        <source>未发现设备，请检查设备连接...</source>
        <translation>Устройство не найдено. Проверьте подключение...</translation>
    </message>
    <message>
        <source>打开设备失败，请检查设备...</source>
        <translation>Не удалось открыть устройство. Проверьте устройство...</translation>
    </message>
    <message>
        <source>设备参数设置失败，请检查设备...</source>
        <translation>Не удалось настроить устройство. Проверьте устройство...</translation>
    </message>
    <message>
        <source>设备开启预览失败，请检查设备...</source>
        <translation>Не удалось запустить показ с устройства. Проверьте устройство...</translation>
    </message>
    <message>
        <source>扫描设置</source>
        <translation>Настройки сканирования</translation>
    </message>
    <message>
        <source>自动扫描</source>
        <translation>Автосканирование</translation>
    </message>
    <message>
        <source>定时扫描</source>
        <translation>Сканирование по таймеру</translation>
    </message>
    <message>
        <source>本次拍书失败...</source>
        <translation>Сканирование не удалось...</translation>
    </message>
    <message>
        <source>处理后未生成图片...</source>
        <translation>После обработки изображение не получено...</translation>
    </message>
    <message>
        <source>页面已替换,继续扫描将添加新页面</source>
        <translation>Страница заменена; следующие сканы добавляются как новые страницы</translation>
    </message>
    <message>
        <source>扫描无法保存到:
%1</source>
        <translation>Скан не удалось сохранить в:
%1</translation>
    </message>
    <message>
        <source>扫描无法保存到:
%1
已暂存到:
%2</source>
        <translation>Скан не удалось сохранить в:
%1
Он временно сохранён в:
%2</translation>
    </message>
    <message>
        <source>未找到跨页或只有单页:已作为一页保存</source>
        <translation>Найдена одна страница или разворот не найден: сохранено как одна страница</translation>
    </message>
    <message>
        <source>已停止插入,继续扫描将添加新页面</source>
        <translation>Вставка остановлена: следующие сканы добавляются как новые страницы</translation>
    </message>
    <message>
        <source>已在 %1 之后插入 %2 页</source>
        <translation>Вставлено страниц после %1: %2</translation>
    </message>
    <message>
        <source>未在 %1 之后插入页面</source>
        <translation>После %1 не вставлено ни одной страницы</translation>
    </message>
    <message>
        <source>磁盘空间不足:请释放空间或选择其他位置后重试</source>
        <translation>Недостаточно места на диске: освободите место или выберите другое расположение и повторите попытку</translation>
    </message>
    <message>
        <source>系统报告的错误:%1</source>
        <translation>Система сообщила: %1</translation>
    </message>
</context>
<context>
    <name>IScannerItem</name>
    <message>
        <source>请 手 动 框 选 区 域</source>
        <translation>Обведите область рамкой</translation>
    </message>
    <message>
        <source>请 放 证 件 正 面, 继 续 扫 描</source>
        <translation>Положите лицевую сторону ID-карты и сканируйте дальше</translation>
    </message>
    <message>
        <source>请 放 证 件 反 面, 继 续 扫 描</source>
        <translation>Положите оборотную сторону ID-карты и сканируйте дальше</translation>
    </message>
    <message>
        <source>区 域 内 证 件 将 被 拆 分</source>
        <translation>ID-карты в области будут разделены</translation>
    </message>
</context>
<context>
    <name>IScannerRightBar</name>
    <message>
        <source>色彩模式</source>
        <translation>Цветовой режим</translation>
    </message>
    <message>
        <source>扫描模式</source>
        <translation>Режим сканирования</translation>
    </message>
    <message>
        <source>扫描设置</source>
        <translation>Настройки сканирования</translation>
    </message>
    <message>
        <source>彩色模式</source>
        <translation>Цветной</translation>
    </message>
    <message>
        <source>印章模式</source>
        <translation>Штамп</translation>
    </message>
    <message>
        <source>黑白模式</source>
        <translation>Ч/б</translation>
    </message>
    <message>
        <source>灰度模式</source>
        <translation>Серый</translation>
    </message>
    <message>
        <source>文档模式</source>
        <translation>Документ</translation>
    </message>
    <message>
        <source>书籍模式</source>
        <translation>Книга</translation>
    </message>
    <message>
        <source>选区扫描</source>
        <translation>Область</translation>
    </message>
    <message>
        <source>证件模式</source>
        <translation>ID-карта</translation>
    </message>
    <message>
        <source>原图模式</source>
        <translation>Оригинал</translation>
    </message>
    <message>
        <source>扫描</source>
        <translation>Сканировать</translation>
    </message>
    <message>
        <source>扫描方式</source>
        <translation>Способ сканирования</translation>
    </message>
    <message>
        <source>提交</source>
        <translation>Передать</translation>
    </message>
</context>
<context>
    <name>IScannerSettingFrame</name>
    <message>
        <source>去空白页</source>
        <translation>Убирать пустые страницы</translation>
    </message>
    <message>
        <source>裁边</source>
        <translation>Обрезать края</translation>
    </message>
    <message>
        <source>古书籍</source>
        <translation>Старая книга</translation>
    </message>
    <message>
        <source>指套</source>
        <translation>Напальчники</translation>
    </message>
    <message>
        <source>左右分页</source>
        <translation>Разделять развороты</translation>
    </message>
    <message>
        <source>拆分</source>
        <translation>Разделять</translation>
    </message>
    <message>
        <source>上下合并</source>
        <translation>Объединять сверху вниз</translation>
    </message>
    <message>
        <source>左右合并</source>
        <translation>Объединять рядом</translation>
    </message>
    <message>
        <source>自动预览</source>
        <translation>Автопросмотр</translation>
    </message>
    <message>
        <source>孔洞填充</source>
        <translation>Заполнять отверстия</translation>
    </message>
    <message>
        <source>矫正文字方向</source>
        <translation>Исправлять ориентацию текста</translation>
    </message>
    <message>
        <source>去黑边</source>
        <translation>Убирать чёрные поля</translation>
    </message>
    <message>
        <source>分辨率设置</source>
        <translation>Разрешение</translation>
    </message>
    <message>
        <source>书籍模式</source>
        <translation>Режим книги</translation>
    </message>
    <message>
        <source>证件模式</source>
        <translation>Режим ID-карты</translation>
    </message>
    <message>
        <source>文档模式</source>
        <translation>Режим документа</translation>
    </message>
</context>
<context>
    <name>IScannerTypeFrame</name>
    <message>
        <source>手动扫描</source>
        <translation>Сканирование вручную</translation>
    </message>
    <message>
        <source>自动扫描</source>
        <translation>Автосканирование</translation>
    </message>
    <message>
        <source>定时扫描</source>
        <translation>Сканирование по таймеру</translation>
    </message>
</context>
<context>
    <name>ISelectPreviewWidget</name>
    <message>
        <source>鼠 标 点 击 任 意 位 置 退 出 预 览</source>
        <translation>Щёлкните в любом месте, чтобы закрыть просмотр</translation>
    </message>
    <message>
        <source>请 手 动 框 选 预 览 区 域</source>
        <translation>Обведите рамкой область просмотра</translation>
    </message>
</context>
<context>
    <name>ISettingFrame</name>
    <message>
        <source>设置</source>
        <translation>Настройки</translation>
    </message>
    <message>
        <source>关于</source>
        <translation>О программе</translation>
    </message>
    <message>
        <source>格式选择</source>
        <translation>Форматы</translation>
    </message>
    <message>
        <source>存储路径</source>
        <translation>Сохранение</translation>
    </message>
    <message>
        <source>水印设置</source>
        <translation>Водяной знак</translation>
    </message>
    <message>
        <source>热键设置</source>
        <translation>Клавиши</translation>
    </message>
    <message>
        <source>频率设置</source>
        <translation>Частота</translation>
    </message>
    <message>
        <source>软件名称:</source>
        <translation>Программа:</translation>
    </message>
    <message>
        <source>语言设置:</source>
        <translation>Язык:</translation>
    </message>
    <message>
        <source>版本号:</source>
        <translation>Версия:</translation>
    </message>
    <message>
        <source>Restart the software, to activate the language setting.</source>
        <translation>Программа перезапустится, чтобы сменить язык.</translation>
    </message>
    <message>
        <source>略差</source>
        <translation>Низкое</translation>
    </message>
    <message>
        <source>中等</source>
        <translation>Среднее</translation>
    </message>
    <message>
        <source>最佳</source>
        <translation>Лучшее</translation>
    </message>
    <message>
        <source>请选择图片格式</source>
        <translation>Формат изображений</translation>
    </message>
    <message>
        <source>请选择视频格式</source>
        <translation>Формат видео</translation>
    </message>
    <message>
        <source>MJPG压缩率</source>
        <translation>Качество MJPG</translation>
    </message>
    <message>
        <source>扫描</source>
        <translation>Сканирование</translation>
    </message>
    <message>
        <source>文件名</source>
        <translation>Имя файла</translation>
    </message>
    <message>
        <source>自增</source>
        <translation>Подряд</translation>
    </message>
    <message>
        <source>偶数</source>
        <translation>Чётные</translation>
    </message>
    <message>
        <source>奇数</source>
        <translation>Нечётные</translation>
    </message>
    <message>
        <source>不加序号</source>
        <translation>Без номера</translation>
    </message>
    <message>
        <source>按日期自动生成文件夹</source>
        <translation>Создавать папку на каждый день</translation>
    </message>
    <message>
        <source>图片</source>
        <translation>Изображения</translation>
    </message>
    <message>
        <source>视频</source>
        <translation>Видео</translation>
    </message>
    <message>
        <source>查看路径</source>
        <translation>Открыть</translation>
    </message>
    <message>
        <source>缓存数据将被清空,确认更换存储路径?</source>
        <translation>Несохранённые изменения будут удалены. Сменить папку сохранения?</translation>
    </message>
    <message>
        <source>Confirm modification?</source>
        <translation>Применить изменение?</translation>
    </message>
    <message>
        <source>使用水印</source>
        <translation>Ставить водяной знак</translation>
    </message>
    <message>
        <source>添加日期</source>
        <translation>Добавлять дату</translation>
    </message>
    <message>
        <source>添加文字</source>
        <translation>Добавлять текст</translation>
    </message>
    <message>
        <source>请输入水印文本内容</source>
        <translation>Текст водяного знака</translation>
    </message>
    <message>
        <source>透明度</source>
        <translation>Прозрачность</translation>
    </message>
</context>
<context>
    <name>IThicknessFrame</name>
    <message>
        <source>1 thickness</source>
        <translation>Толщина 1</translation>
    </message>
    <message>
        <source>3 thickness</source>
        <translation>Толщина 3</translation>
    </message>
    <message>
        <source>5 thickness</source>
        <translation>Толщина 5</translation>
    </message>
    <message>
        <source>7 thickness</source>
        <translation>Толщина 7</translation>
    </message>
    <message>
        <source>10 thickness</source>
        <translation>Толщина 10</translation>
    </message>
    <message>
        <source>20 thickness</source>
        <translation>Толщина 20</translation>
    </message>
    <message>
        <source>30 thickness</source>
        <translation>Толщина 30</translation>
    </message>
</context>
<context>
    <name>ITimerScannerFrame</name>
    <message>
        <source>等待</source>
        <translation>Ожидание</translation>
    </message>
    <message>
        <source>时间(s)</source>
        <translation>Интервал (с)</translation>
    </message>
    <message>
        <source>检测张数</source>
        <translation>Отсканировано страниц</translation>
    </message>
    <message>
        <source>进度条</source>
        <translation>Ход работы</translation>
    </message>
    <message>
        <source>启动</source>
        <translation>Идёт</translation>
    </message>
</context>
<context>
    <name>ITwain</name>
    <message>
        <source>TWAIN驱动程序已断开连接</source>
        <translation>TWAIN-драйвер отключился</translation>
    </message>
    <message>
        <source>无法连接TWAIN驱动程序：%1</source>
        <translation>Не удалось подключиться к TWAIN-драйверу: %1</translation>
    </message>
    <message>
        <source>文件未能提交给TWAIN驱动程序</source>
        <translation>Не удалось передать файлы TWAIN-драйверу</translation>
    </message>
    <message>
        <source>文件太多，无法一次提交，请分批提交</source>
        <translation>Слишком много файлов для одной передачи, передайте их частями</translation>
    </message>
    <message>
        <source>未连接TWAIN驱动程序，文件未提交</source>
        <translation>Нет связи с TWAIN-драйвером, файлы не переданы</translation>
    </message>
</context>
<context>
    <name>IUnifiedFormatWidget</name>
    <message>
        <source>A3-横向</source>
        <translation>A3 альб.</translation>
    </message>
    <message>
        <source>A3-纵向</source>
        <translation>A3 кн.</translation>
    </message>
    <message>
        <source>A4-横向</source>
        <translation>A4 альб.</translation>
    </message>
    <message>
        <source>A4-纵向</source>
        <translation>A4 кн.</translation>
    </message>
    <message>
        <source>自定义</source>
        <translation>Другой</translation>
    </message>
    <message>
        <source>不变</source>
        <translation>Как есть</translation>
    </message>
    <message>
        <source>最大化</source>
        <translation>Вписать</translation>
    </message>
    <message>
        <source>铺满</source>
        <translation>Заполнить</translation>
    </message>
    <message>
        <source>上边缘对齐</source>
        <translation>Сверху</translation>
    </message>
    <message>
        <source>居中</source>
        <translation>Центр</translation>
    </message>
    <message>
        <source>下边缘对齐</source>
        <translation>Снизу</translation>
    </message>
    <message>
        <source>左对齐</source>
        <translation>Слева</translation>
    </message>
    <message>
        <source>右对齐</source>
        <translation>Справа</translation>
    </message>
    <message>
        <source>宽:</source>
        <translation>Ш:</translation>
    </message>
    <message>
        <source>高:</source>
        <translation>В:</translation>
    </message>
    <message>
        <source>背景页设置:</source>
        <translation>Фоновая страница:</translation>
    </message>
    <message>
        <source>幅面</source>
        <translation>Формат</translation>
    </message>
    <message>
        <source>颜色</source>
        <translation>Цвет</translation>
    </message>
    <message>
        <source>内容页与背景页:</source>
        <translation>Страница на фоне:</translation>
    </message>
    <message>
        <source>垂直对齐</source>
        <translation>Верт.</translation>
    </message>
    <message>
        <source>水平对齐</source>
        <translation>Гориз.</translation>
    </message>
    <message>
        <source>调整适应:</source>
        <translation>Размер:</translation>
    </message>
    <message>
        <source>应用</source>
        <translation>Применить</translation>
    </message>
    <message>
        <source>毫米</source>
        <translation>мм</translation>
    </message>
</context>
<context>
    <name>IUserFile</name>
    <message>
        <source>已写入,但所在文件夹未能同步到磁盘;若此时断电或拔出磁盘,文件可能丢失:
%1</source>
        <translation>Записано, но папку не удалось синхронизировать с диском; при отключении питания или извлечении диска сейчас файл может быть утерян:
%1</translation>
    </message>
</context>
<context>
    <name>IVideoRecordFrame</name>
    <message>
        <source>Full screen</source>
        <translation>Весь экран</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Выйти</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>Старт</translation>
    </message>
    <message>
        <source>Halt</source>
        <translation>Пауза</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Стоп</translation>
    </message>
    <message>
        <source>录屏文件保存失败：%1</source>
        <translation>Не удалось сохранить запись экрана: %1</translation>
    </message>
</context>
<context>
    <name>IVideoRecordMsgBox</name>
    <message>
        <source>Screen recording</source>
        <translation>Запись экрана</translation>
    </message>
    <message>
        <source>Open file</source>
        <translation>Открыть файл</translation>
    </message>
    <message>
        <source>Open directory</source>
        <translation>Открыть папку</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Закрыть</translation>
    </message>
</context>
<context>
    <name>IVisualizer</name>
    <message>
        <source>拍照</source>
        <translation>Снимок</translation>
    </message>
    <message>
        <source>录屏</source>
        <translation>Запись</translation>
    </message>
    <message>
        <source>未发现设备，请检查设备连接...</source>
        <translation>Устройство не найдено. Проверьте подключение...</translation>
    </message>
    <message>
        <source>打开设备失败，请检查设备...</source>
        <translation>Не удалось открыть устройство. Проверьте устройство...</translation>
    </message>
    <message>
        <source>设备参数设置失败，请检查设备...</source>
        <translation>Не удалось настроить устройство. Проверьте устройство...</translation>
    </message>
    <message>
        <source>设备开启预览失败，请检查设备...</source>
        <translation>Не удалось запустить показ с устройства. Проверьте устройство...</translation>
    </message>
    <message>
        <source>拍照成功</source>
        <translation>Снимок сохранён</translation>
    </message>
</context>
<context>
    <name>IVisualizerTypeFrame</name>
    <message>
        <source>拍照</source>
        <translation>Снимок</translation>
    </message>
    <message>
        <source>录屏</source>
        <translation>Запись</translation>
    </message>
</context>
<context>
    <name>QFileDialog</name>
    <message>
        <source>Open</source>
        <translation>Открыть</translation>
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
