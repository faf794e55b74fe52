<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="cs_CZ">
<context>
    <name>AtomicFile</name>
    <message>
        <source>&quot;%1&quot; could not be written: %2</source>
        <translation>„%1“ nelze zapsat: %2</translation>
    </message>
</context>
<context>
    <name>Bitmap</name>
    <message>
        <source>%1 × %2</source>
        <translation>%1 × %2</translation>
    </message>
    <message>
        <source>There is not enough memory for a canvas of %1 pixels.</source>
        <translation>Na plátno o %1 pixelech není dost paměti.</translation>
    </message>
    <message>
        <source>A canvas of %1 pixels cannot be made.</source>
        <translation>Plátno o %1 pixelech nelze vytvořit.</translation>
    </message>
    <message>
        <source>it is %1 pixels, and no side of a canvas can be longer than %2.</source>
        <translation>má %1 pixelů a žádná strana plátna nemůže být delší než %2.</translation>
    </message>
    <message>
        <source>it is %1 pixels, more than the %2 million a canvas can have.</source>
        <translation>má %1 pixelů, více než %2 milionů, které plátno smí mít.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; cannot be opened: %2</source>
        <translation>„%1“ nelze otevřít: %2</translation>
    </message>
    <message>
        <source>it is not an image in a known format.</source>
        <translation>není to obrázek ve známém formátu.</translation>
    </message>
    <message>
        <source>its pixel data is missing or cut short.</source>
        <translation>jeho obrazová data chybějí nebo jsou useknutá.</translation>
    </message>
    <message>
        <source>it could not be decoded.</source>
        <translation>nelze jej dekódovat.</translation>
    </message>
    <message>
        <source>there is not enough memory.</source>
        <translation>není dost paměti.</translation>
    </message>
    <message>
        <source>its pixel data goes on past its last row.</source>
        <translation>jeho obrazová data pokračují za jeho posledním řádkem.</translation>
    </message>
</context>
<context>
    <name>Display</name>
    <message>
        <source>No display is reachable: DISPLAY is not set. Start Zandrel from a desktop session (or under Xvfb).</source>
        <translation>Žádný displej není dostupný: proměnná DISPLAY není nastavena. Spusťte Zandrel z relace pracovního prostředí (nebo pod Xvfb).</translation>
    </message>
    <message>
        <source>No display is reachable: the X server &quot;%1&quot; does not answer.</source>
        <translation>Žádný displej není dostupný: X server „%1“ neodpovídá.</translation>
    </message>
</context>
<context>
    <name>FileTargets</name>
    <message>
        <source>it is a folder, not a file.</source>
        <translation>je to složka, ne soubor.</translation>
    </message>
    <message>
        <source>it is a named pipe (FIFO), not a file.</source>
        <translation>je to pojmenovaná roura (FIFO), ne soubor.</translation>
    </message>
    <message>
        <source>it is a device, not a file.</source>
        <translation>je to zařízení, ne soubor.</translation>
    </message>
    <message>
        <source>it is a socket, not a file.</source>
        <translation>je to soket, ne soubor.</translation>
    </message>
    <message>
        <source>it is a symbolic link, which is not followed here.</source>
        <translation>je to symbolický odkaz, kterým se zde nepokračuje.</translation>
    </message>
    <message>
        <source>it is not a regular file.</source>
        <translation>není to obyčejný soubor.</translation>
    </message>
    <message>
        <source>its name is not valid UTF-8, so the file cannot be found by it; rename the file.</source>
        <translation>jeho název není platné UTF-8, a tak podle něj soubor nelze najít; soubor přejmenujte.</translation>
    </message>
    <message>
        <source>there is no such file.</source>
        <translation>takový soubor neexistuje.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; could not be made: %2</source>
        <translation>„%1“ nelze vytvořit: %2</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a folder.</source>
        <translation>„%1“ není složka.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; could not be made private: %2</source>
        <translation>„%1“ nelze učinit soukromým: %2</translation>
    </message>
</context>
<context>
    <name>JpegReader</name>
    <message>
        <source>there is not enough memory.</source>
        <translation>není dost paměti.</translation>
    </message>
    <message>
        <source>its pixel data is missing or cut short.</source>
        <translation>jeho obrazová data chybějí nebo jsou useknutá.</translation>
    </message>
</context>
<context>
    <name>JpegWriter</name>
    <message>
        <source>there is not enough memory to encode the image.</source>
        <translation>na zakódování obrázku není dost paměti.</translation>
    </message>
</context>
<context>
    <name>LongWork</name>
    <message>
        <source>Cancel</source>
        <translation>Zrušit</translation>
    </message>
    <message>
        <source>Zandrel</source>
        <translation>Zandrel</translation>
    </message>
</context>
<context>
    <name>PngWriter</name>
    <message>
        <source>there is not enough memory to encode the image.</source>
        <translation>na zakódování obrázku není dost paměti.</translation>
    </message>
</context>
<context>
    <name>Preferences</name>
    <message>
        <source>is %1, far more than settings take</source>
        <translation>má %1, mnohem víc, než nastavení potřebuje</translation>
    </message>
    <message>
        <source>is not a file</source>
        <translation>není soubor</translation>
    </message>
    <message>
        <source>the settings file &quot;%1&quot; %2, and could not be set aside (%3): the settings may be slow to read and write, or never come.</source>
        <translation>soubor nastavení „%1“ %2 a nelze jej odložit (%3): nastavení se může číst a zapisovat pomalu, nebo vůbec.</translation>
    </message>
    <message>
        <source>the settings file &quot;%1&quot; %2; it is set aside as &quot;%3&quot;, and the settings start afresh.</source>
        <translation>soubor nastavení „%1“ %2; je odložen jako „%3“ a nastavení začíná znovu.</translation>
    </message>
</context>
<context>
    <name>Progress</name>
    <message>
        <source>it was cancelled.</source>
        <translation>bylo to zrušeno.</translation>
    </message>
</context>
<context>
    <name>TProject</name>
    <message>
        <source>A canvas of %1 × %2 pixels cannot be made.</source>
        <translation>Plátno %1 × %2 pixelů nelze vytvořit.</translation>
    </message>
    <message>
        <source>Finish Text</source>
        <translation>dokončení textu</translation>
    </message>
    <message>
        <source>Cancel Text</source>
        <translation>zrušení textu</translation>
    </message>
    <message>
        <source>Remove Last Finished Text</source>
        <translation>odstranění posledního dokončeného textu</translation>
    </message>
    <message>
        <source>Render</source>
        <translation>vykreslení</translation>
    </message>
    <message>
        <source>Draw</source>
        <translation>kreslení</translation>
    </message>
    <message>
        <source>The picture has the %1 finished texts a project can have: this text stays pending. Rendering the finished texts into the image makes room.</source>
        <translation>Obrázek má %1 dokončených textů, kolik projekt může mít: tento text zůstává rozpracovaný. Vykreslení dokončených textů do obrázku uvolní místo.</translation>
    </message>
    <message>
        <source>The picture has the %1 glyphs a project can have: no more are laid. Rendering the finished texts into the image makes room.</source>
        <translation>Obrázek má %1 znaků, kolik projekt může mít: další se nekladou. Vykreslení dokončených textů do obrázku uvolní místo.</translation>
    </message>
</context>
<context>
    <name>TProjectFile</name>
    <message>
        <source>its %1 is not valid JSON (%2).</source>
        <translation>jeho %1 není platný JSON (%2).</translation>
    </message>
    <message>
        <source>its %1 is not valid JSON (%2 at byte %3).</source>
        <translation>jeho %1 není platný JSON (%2 na bajtu %3).</translation>
    </message>
    <message>
        <source>%1 is not a whole number from %2 to %3.</source>
        <translation>%1: není to celé číslo od %2 do %3.</translation>
    </message>
    <message>
        <source>%1 is not a number above %2 and at most %3.</source>
        <translation>%1: není to číslo větší než %2 a nejvýše %3.</translation>
    </message>
    <message>
        <source>%1 is not a finite number.</source>
        <translation>%1: není to konečné číslo.</translation>
    </message>
    <message>
        <source>%1 is not a colour written as #AARRGGBB.</source>
        <translation>%1: není to barva zapsaná jako #AARRGGBB.</translation>
    </message>
    <message>
        <source>%1 is not true or false.</source>
        <translation>%1: není to true ani false.</translation>
    </message>
    <message>
        <source>%1 is not one this version knows.</source>
        <translation>%1: tuto hodnotu tato verze nezná.</translation>
    </message>
    <message>
        <source>its %1 is not valid JSON.</source>
        <translation>jeho %1 není platný JSON.</translation>
    </message>
    <message>
        <source>its %1 is not valid JSON (more follows its end at byte %2).</source>
        <translation>jeho %1 není platný JSON (za jeho koncem na bajtu %2 následuje další obsah).</translation>
    </message>
    <message>
        <source>its %1 does not describe a Zandrel project.</source>
        <translation>jeho %1 nepopisuje projekt programu Zandrel.</translation>
    </message>
    <message>
        <source>its version</source>
        <translation>jeho verze</translation>
    </message>
    <message>
        <source>it was written by a newer Zandrel (project format version %1; this version reads up to version %2).</source>
        <translation>zapsala jej novější verze programu Zandrel (verze formátu projektu %1; tato verze čte nejvýše verzi %2).</translation>
    </message>
    <message>
        <source>the pending stroke</source>
        <translation>rozpracovaný tah</translation>
    </message>
    <message>
        <source>the settings&apos; font size</source>
        <translation>velikost písma v nastavení</translation>
    </message>
    <message>
        <source>the settings&apos; kerning</source>
        <translation>kerning v nastavení</translation>
    </message>
    <message>
        <source>the settings&apos; colour</source>
        <translation>barva v nastavení</translation>
    </message>
    <message>
        <source>the colour mode</source>
        <translation>režim barvy</translation>
    </message>
    <message>
        <source>the size mode</source>
        <translation>režim velikosti</translation>
    </message>
    <message>
        <source>the spacing mode</source>
        <translation>režim rozestupů</translation>
    </message>
    <message>
        <source>the tracking</source>
        <translation>prostrkání</translation>
    </message>
    <message>
        <source>the smoothing</source>
        <translation>vyhlazení</translation>
    </message>
    <message>
        <source>&quot;Repeat text&quot;</source>
        <translation>„Opakovat text“</translation>
    </message>
    <message>
        <source>the settings have no font family.</source>
        <translation>nastavení neuvádí rodinu písma.</translation>
    </message>
    <message>
        <source>the dynamics&apos; %1</source>
        <translation>dynamika: %1</translation>
    </message>
    <message>
        <source>the dynamics&apos; %1 source</source>
        <translation>dynamika: zdroj pro %1</translation>
    </message>
    <message>
        <source>the stroke&apos;s last point</source>
        <translation>poslední bod tahu</translation>
    </message>
    <message>
        <source>the gradient&apos;s colour</source>
        <translation>barva přechodu</translation>
    </message>
    <message>
        <source>the spacing</source>
        <translation>rozestup</translation>
    </message>
    <message>
        <source>the size factor</source>
        <translation>činitel velikosti</translation>
    </message>
    <message>
        <source>the stroke&apos;s seed</source>
        <translation>semínko náhody tahu</translation>
    </message>
    <message>
        <source>the view&apos;s offset</source>
        <translation>posun pohledu</translation>
    </message>
    <message>
        <source>the zoom</source>
        <translation>přiblížení</translation>
    </message>
    <message>
        <source>it lists %1 fonts, more than it can have glyphs.</source>
        <translation>uvádí %1 písem, více než může mít glyfů.</translation>
    </message>
    <message>
        <source>font %1 has no family.</source>
        <translation>písmo %1 nemá rodinu.</translation>
    </message>
    <message>
        <source>the size of font %1 (points)</source>
        <translation>velikost písma %1 (v bodech)</translation>
    </message>
    <message>
        <source>it holds %1 finished strokes, more than the %2 a project can have.</source>
        <translation>obsahuje %1 dokončených tahů, více než %2, které projekt smí mít.</translation>
    </message>
    <message>
        <source>finished stroke %1</source>
        <translation>dokončený tah %1</translation>
    </message>
    <message>
        <source>it holds more than the %1 glyphs a project can have.</source>
        <translation>obsahuje více než %1 glyfů, které projekt smí mít.</translation>
    </message>
    <message>
        <source>glyph %1 of %2</source>
        <translation>glyf %1 z %2</translation>
    </message>
    <message>
        <source>the anchor of %1</source>
        <translation>ukotvení: %1</translation>
    </message>
    <message>
        <source>%1 has no text or a text longer than %2 characters.</source>
        <translation>%1 nemá žádný text nebo má text delší než %2 znaků.</translation>
    </message>
    <message>
        <source>the angle of %1</source>
        <translation>úhel: %1</translation>
    </message>
    <message>
        <source>the font of %1</source>
        <translation>písmo: %1</translation>
    </message>
    <message>
        <source>the colour of %1</source>
        <translation>barva: %1</translation>
    </message>
    <message>
        <source>the turn of %1</source>
        <translation>natočení: %1</translation>
    </message>
    <message>
        <source>the shift of %1</source>
        <translation>posun: %1</translation>
    </message>
    <message>
        <source>the pen&apos;s trace of %1</source>
        <translation>stopa pera: %1</translation>
    </message>
    <message>
        <source>%1 is not a list of six numbers a point.</source>
        <translation>%1: není to seznam šesti čísel na bod.</translation>
    </message>
    <message>
        <source>it holds more than the %1 points of pen traces a project can have.</source>
        <translation>obsahuje více než %1 bodů stop pera, které projekt smí mít.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; cannot be opened: %2</source>
        <translation>„%1“ nelze otevřít: %2</translation>
    </message>
    <message>
        <source>it is damaged or not a project file (%1).</source>
        <translation>je poškozený nebo to není soubor projektu (%1).</translation>
    </message>
    <message>
        <source>its canvas cannot be read: %1</source>
        <translation>jeho plátno nelze přečíst: %1</translation>
    </message>
    <message>
        <source>its picture cannot be drawn.</source>
        <translation>jeho obrázek nelze vykreslit.</translation>
    </message>
    <message>
        <source>there is not enough memory for it.</source>
        <translation>není na něj dost paměti.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; was not written: %2</source>
        <translation>„%1“ nebyl zapsán: %2</translation>
    </message>
    <message>
        <source>it has %1 finished texts, more than the %2 a project file can keep.</source>
        <translation>má %1 dokončených textů, víc než %2, které soubor projektu pojme.</translation>
    </message>
    <message>
        <source>it has %1 glyphs, more than the %2 a project file can keep.</source>
        <translation>má %1 znaků, víc než %2, které soubor projektu pojme.</translation>
    </message>
    <message>
        <source>its pens&apos; traces have %1 points, more than the %2 a project file can keep.</source>
        <translation>stopy jeho pera mají %1 bodů, víc než %2, které soubor projektu pojme.</translation>
    </message>
    <message>
        <source>its %1 would take %2 MB, more than the %3 MB a project file can have. Rendering finished texts into the image makes it smaller.</source>
        <translation>jeho %1 by zabral %2 MB, víc než %3 MB, které soubor projektu smí mít. Vykreslení dokončených textů do obrázku jej zmenší.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; has no thumbnail: its picture would take too long to draw, and the file keeps none (saving it again keeps one).</source>
        <translation>„%1“ nemá náhled: jeho obrázek by se kreslil příliš dlouho a soubor žádný neuchovává (po novém uložení jej bude mít).</translation>
    </message>
    <message>
        <source>%1 (in %2).</source>
        <translation>%1 (v %2).</translation>
    </message>
    <message>
        <source>%1 is not a number from %2 to %3.</source>
        <translation>%1: není to číslo od %2 do %3.</translation>
    </message>
    <message>
        <source>its sources are not one for each of its %1 finished strokes.</source>
        <translation>jeho zdroje neodpovídají po jednom každému z jeho %1 dokončených tahů.</translation>
    </message>
    <message>
        <source>two of its strokes have the same id %1.</source>
        <translation>dva jeho tahy mají stejný identifikátor %1.</translation>
    </message>
    <message>
        <source>the id of %1</source>
        <translation>identifikátor: %1</translation>
    </message>
    <message>
        <source>the seed of %1</source>
        <translation>semínko náhody: %1</translation>
    </message>
    <message>
        <source>the drags of %1 are not a list.</source>
        <translation>tahy myší %1 nejsou seznam.</translation>
    </message>
    <message>
        <source>%1 has %2 drags, more than its %3 glyphs.</source>
        <translation>%1 má %2 tažení, víc než svých %3 glyfů.</translation>
    </message>
    <message>
        <source>drag %1 of %2</source>
        <translation>tažení %1 z %2</translation>
    </message>
    <message>
        <source>the drags of %1 laid %2 characters, not its %3 glyphs.</source>
        <translation>tažení %1 položila %2 znaků, ne jeho %3 glyfů.</translation>
    </message>
    <message>
        <source>the zoom of %1</source>
        <translation>přiblížení: %1</translation>
    </message>
    <message>
        <source>event %1 of %2 names drawing values %3 of its %4.</source>
        <translation>událost %1 z %2 uvádí hodnoty kreslení %3 z jeho %4.</translation>
    </message>
    <message>
        <source>the events of %1 are not a list.</source>
        <translation>události %1 nejsou seznam.</translation>
    </message>
    <message>
        <source>its strokes&apos; sources hold more than the %1 events a project can have.</source>
        <translation>zdroje jeho tahů obsahují více než %1 událostí, které projekt smí mít.</translation>
    </message>
    <message>
        <source>event %1 of %2</source>
        <translation>událost %1 z %2</translation>
    </message>
    <message>
        <source>the kind of %1</source>
        <translation>druh: %1</translation>
    </message>
    <message>
        <source>the values&apos; index of %1</source>
        <translation>index hodnot: %1</translation>
    </message>
    <message>
        <source>%1 is not [kind, index].</source>
        <translation>%1: není to [druh, index].</translation>
    </message>
    <message>
        <source>the time of %1</source>
        <translation>čas: %1</translation>
    </message>
    <message>
        <source>the point of %1</source>
        <translation>bod: %1</translation>
    </message>
    <message>
        <source>the pen&apos;s reading of %1</source>
        <translation>údaje pera: %1</translation>
    </message>
    <message>
        <source>%1 is not [kind, x, y, time] with a pressure and a tilt or not.</source>
        <translation>%1: není to [druh, x, y, čas] s tlakem a náklonem nebo bez nich.</translation>
    </message>
    <message>
        <source>the drawing values of %1 are not a list of one to %2.</source>
        <translation>hodnoty kreslení %1 nejsou seznam jedné až %2 položek.</translation>
    </message>
    <message>
        <source>drawing values %1 of %2</source>
        <translation>hodnoty kreslení %1 z %2</translation>
    </message>
    <message>
        <source>the spacing of %1</source>
        <translation>rozestup: %1</translation>
    </message>
    <message>
        <source>the characters of %1 are not a list of at most %2, one for each glyph it laid.</source>
        <translation>znaky %1 nejsou seznam nejvýše %2 položek, po jedné pro každý položený glyf.</translation>
    </message>
    <message>
        <source>character %1 of %2 is no text or a text longer than %3 characters.</source>
        <translation>znak %1 z %2 není text nebo je to text delší než %3 znaků.</translation>
    </message>
    <message>
        <source>its strokes keep %1 events of the pointer, more than the %2 a project file can keep.</source>
        <translation>jeho tahy uchovávají %1 událostí ukazatele, víc než %2, které soubor projektu pojme.</translation>
    </message>
</context>
<context>
    <name>TRenderStep</name>
    <message>
        <source>The finished texts cannot be drawn into this canvas.</source>
        <translation>Dokončené texty nelze do tohoto plátna vykreslit.</translation>
    </message>
</context>
<context>
    <name>TVectorExport</name>
    <message>
        <source>the PDF could not be started.</source>
        <translation>PDF nelze začít.</translation>
    </message>
    <message>
        <source>the PDF could not be finished.</source>
        <translation>PDF nelze dokončit.</translation>
    </message>
</context>
<context>
    <name>ThumbnailCommand</name>
    <message>
        <source>--thumbnail takes a project, a PNG file to write and a size.</source>
        <translation>--thumbnail očekává projekt, soubor PNG k zapsání a velikost.</translation>
    </message>
    <message>
        <source>the thumbnail&apos;s size must be a whole number from 1 to %1, not &quot;%2&quot;.</source>
        <translation>velikost náhledu musí být celé číslo od 1 do %1, ne „%2“.</translation>
    </message>
</context>
<context>
    <name>Zandrel::Autosave</name>
    <message>
        <source>The picture could not be written aside, it will be tried again: %1</source>
        <translation>Obrázek nelze uložit stranou, zkusí se to znovu: %1</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is a link, not a picture written aside; it is removed.</source>
        <translation>„%1“ je odkaz, ne odložený obrázek; odstraňuje se.</translation>
    </message>
</context>
<context>
    <name>Zandrel::Form1</name>
    <message>
        <source>%1%</source>
        <translation>%1 %</translation>
    </message>
    <message>
        <source>JPEG files (*.jpg)</source>
        <translation>JPEG soubory (*.jpg)</translation>
    </message>
    <message>
        <source>All files (*.*)</source>
        <translation>Vsechny soubory (*.*)</translation>
    </message>
    <message>
        <source>SVG (*.svg)</source>
        <translation>SVG (*.svg)</translation>
    </message>
    <message>
        <source>PDF (*.pdf)</source>
        <translation>PDF (*.pdf)</translation>
    </message>
    <message>
        <source>Zandrel projects (*.zandrel)</source>
        <translation>Projekty Zandrel (*.zandrel)</translation>
    </message>
    <message>
        <source>Images (*.jpg *.jpeg *.png *.bmp *.gif *.tif *.tiff *.webp)</source>
        <translation>Obrázky (*.jpg *.jpeg *.png *.bmp *.gif *.tif *.tiff *.webp)</translation>
    </message>
    <message>
        <source> … and %1 more</source>
        <translation> … a %1 dalších</translation>
    </message>
    <message>
        <source>PNG (*.png)</source>
        <translation>PNG (*.png)</translation>
    </message>
    <message>
        <source>WebP, lossless (*.webp)</source>
        <translation>WebP, bezeztrátový (*.webp)</translation>
    </message>
    <message>
        <source>TIFF (*.tif *.tiff)</source>
        <translation>TIFF (*.tif *.tiff)</translation>
    </message>
    <message>
        <source>Open Image</source>
        <translation>Otevřít obrázek</translation>
    </message>
    <message>
        <source>Save Project</source>
        <translation>Uložit projekt</translation>
    </message>
    <message>
        <source>Export Vector</source>
        <translation>Exportovat vektor</translation>
    </message>
    <message>
        <source>Glyphs as text in their fonts</source>
        <translation>Glyfy jako text v jejich písmech</translation>
    </message>
    <message>
        <source>Open Project</source>
        <translation>Otevřít projekt</translation>
    </message>
    <message>
        <source>Zandrel</source>
        <translation>Zandrel</translation>
    </message>
    <message>
        <source>&quot;%1&quot; uses fonts that are not installed here; %2 is drawn in their place: %3.</source>
        <translation>„%1“ používá písma, která zde nejsou nainstalována; místo nich se kreslí %2: %3.</translation>
    </message>
    <message>
        <source>Save As</source>
        <translation>Uložit jako</translation>
    </message>
    <message>
        <source>%1 finished texts are not in the image yet.</source>
        <translation>Dokončené texty (%1) ještě nejsou v obrázku.</translation>
    </message>
    <message>
        <source>Render and Save</source>
        <translation>Vykreslit a uložit</translation>
    </message>
    <message>
        <source>Save Without Them</source>
        <translation>Uložit bez nich</translation>
    </message>
    <message>
        <source>Save changes to the picture?</source>
        <translation>Uložit změny obrázku?</translation>
    </message>
    <message>
        <source>%1

Delete it?</source>
        <translation>%1

Smazat jej?</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Soubor</translation>
    </message>
    <message>
        <source>&amp;New</source>
        <translation>&amp;Nový</translation>
    </message>
    <message>
        <source>&amp;Open Image</source>
        <translation>&amp;Otevřít obrázek</translation>
    </message>
    <message>
        <source>Open &amp;Recent</source>
        <translation>Otevřít ne&amp;dávné</translation>
    </message>
    <message>
        <source>&amp;Save</source>
        <translation>&amp;Uložit</translation>
    </message>
    <message>
        <source>Save &amp;As</source>
        <translation>Uložit j&amp;ako</translation>
    </message>
    <message>
        <source>&amp;Export Vector…</source>
        <translation>&amp;Exportovat vektor…</translation>
    </message>
    <message>
        <source>Save &amp;Project…</source>
        <translation>Uložit &amp;projekt…</translation>
    </message>
    <message>
        <source>Open Pro&amp;ject…</source>
        <translation>Otevřít pro&amp;jekt…</translation>
    </message>
    <message>
        <source>&amp;Quit</source>
        <translation>U&amp;končit</translation>
    </message>
    <message>
        <source>&amp;Edit</source>
        <translation>Úpr&amp;avy</translation>
    </message>
    <message>
        <source>&amp;Undo</source>
        <translation>&amp;Zpět</translation>
    </message>
    <message>
        <source>&amp;Redo</source>
        <translation>Z&amp;novu</translation>
    </message>
    <message>
        <source>&amp;Finish Text</source>
        <translation>&amp;Dokončit text</translation>
    </message>
    <message>
        <source>&amp;Cancel Text</source>
        <translation>&amp;Zrušit text</translation>
    </message>
    <message>
        <source>&amp;Render All Finished Texts to Image</source>
        <translation>&amp;Vykreslit všechny dokončené texty do obrázku</translation>
    </message>
    <message>
        <source>Remove &amp;Last Finished Text</source>
        <translation>Odstranit &amp;poslední dokončený text</translation>
    </message>
    <message>
        <source>&amp;Stroke</source>
        <translation>&amp;Tah</translation>
    </message>
    <message>
        <source>&amp;View</source>
        <translation>&amp;Zobrazit</translation>
    </message>
    <message>
        <source>Zoom &amp;In</source>
        <translation>Při&amp;blížit</translation>
    </message>
    <message>
        <source>Zoom &amp;Out</source>
        <translation>&amp;Oddálit</translation>
    </message>
    <message>
        <source>&amp;Actual Size</source>
        <translation>&amp;Skutečná velikost</translation>
    </message>
    <message>
        <source>&amp;Fit</source>
        <translation>&amp;Přizpůsobit</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Nápověda</translation>
    </message>
    <message>
        <source>&amp;Keyboard Shortcuts</source>
        <translation>&amp;Klávesové zkratky</translation>
    </message>
    <message>
        <source>&amp;About Zandrel</source>
        <translation>&amp;O programu Zandrel</translation>
    </message>
    <message>
        <source>Keyboard Shortcuts</source>
        <translation>Klávesové zkratky</translation>
    </message>
    <message>
        <source>Command</source>
        <translation>Příkaz</translation>
    </message>
    <message>
        <source>Keys</source>
        <translation>Klávesy</translation>
    </message>
    <message>
        <source> or </source>
        <translation> nebo </translation>
    </message>
    <message>
        <source>Paint with text: drag over a canvas and the characters of a typed text are laid along the path.</source>
        <translation>Malujte textem: táhněte po plátně a znaky napsaného textu se kladou podél cesty.</translation>
    </message>
    <message>
        <source>About Zandrel</source>
        <translation>O programu Zandrel</translation>
    </message>
    <message>
        <source>Another Zandrel has just recovered %1.</source>
        <translation>Jiný Zandrel právě obnovil %1.</translation>
    </message>
    <message>
        <source>&lt;h3&gt;Zandrel %1&lt;/h3&gt;&lt;p&gt;%2&lt;/p&gt;&lt;p&gt;Free software under the GNU General Public License, version 3 or (at your option) any later version; it comes with no warranty.&lt;/p&gt;&lt;p&gt;Built with Qt %3.&lt;/p&gt;</source>
        <translation>&lt;h3&gt;Zandrel %1&lt;/h3&gt;&lt;p&gt;%2&lt;/p&gt;&lt;p&gt;Svobodný software pod licencí GNU General Public License, verze 3 nebo (podle vaší volby) jakékoli pozdější; je poskytován bez jakékoli záruky.&lt;/p&gt;&lt;p&gt;Sestaveno s Qt %3.&lt;/p&gt;</translation>
    </message>
    <message>
        <source>Untitled</source>
        <translation>Bez názvu</translation>
    </message>
    <message>
        <source>Exporting %1…</source>
        <translation>Exportuje se %1…</translation>
    </message>
    <message>
        <source>Saving %1…</source>
        <translation>Ukládá se %1…</translation>
    </message>
    <message>
        <source>Opening %1…</source>
        <translation>Otevírá se %1…</translation>
    </message>
</context>
<context>
    <name>Zandrel::FormNew</name>
    <message>
        <source>Create Project</source>
        <translation>Vytvořit projekt</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Width</source>
        <translation>Šířka</translation>
    </message>
    <message>
        <source>Height</source>
        <translation>Výška</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Zrušit</translation>
    </message>
</context>
<context>
    <name>Zandrel::FormSetup</name>
    <message>
        <source>Properties</source>
        <translation>Vlastnosti</translation>
    </message>
    <message>
        <source>Fonts</source>
        <translation>Písma</translation>
    </message>
    <message>
        <source>Font Type</source>
        <translation>Písmo</translation>
    </message>
    <message>
        <source>Font Size</source>
        <translation>Velikost písma</translation>
    </message>
    <message>
        <source>Font Color</source>
        <translation>Barva písma</translation>
    </message>
    <message>
        <source>Kerning</source>
        <translation>Kerning</translation>
    </message>
    <message>
        <source>Colors</source>
        <translation>Barvy</translation>
    </message>
    <message>
        <source>Normal</source>
        <translation>Normální</translation>
    </message>
    <message>
        <source>Gradient</source>
        <translation>Přechod</translation>
    </message>
    <message>
        <source>Random</source>
        <translation>Náhodná</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Velikost</translation>
    </message>
    <message>
        <source>Begin</source>
        <translation>Začátek</translation>
    </message>
    <message>
        <source>Stroke</source>
        <translation>Tah</translation>
    </message>
    <message>
        <source>Spacing</source>
        <translation>Rozestup</translation>
    </message>
    <message>
        <source>Letters</source>
        <translation>Písmena</translation>
    </message>
    <message>
        <source>Tracking</source>
        <translation>Prostrkání</translation>
    </message>
    <message>
        <source>Smoothing</source>
        <translation>Vyhlazení</translation>
    </message>
    <message>
        <source>Repeat text</source>
        <translation>Opakovat text</translation>
    </message>
    <message>
        <source>Dynamics</source>
        <translation>Dynamika</translation>
    </message>
    <message>
        <source>Follows</source>
        <translation>Řídí se</translation>
    </message>
    <message>
        <source>Min %</source>
        <translation>Min. %</translation>
    </message>
    <message>
        <source>Max %</source>
        <translation>Max. %</translation>
    </message>
    <message>
        <source>Curve</source>
        <translation>Křivka</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Krytí</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Nic</translation>
    </message>
    <message>
        <source>Pressure</source>
        <translation>Přítlak</translation>
    </message>
    <message>
        <source>Speed</source>
        <translation>Rychlost</translation>
    </message>
    <message>
        <source>Tilt</source>
        <translation>Náklon</translation>
    </message>
    <message>
        <source>Size ± %</source>
        <translation>Velikost ± %</translation>
    </message>
    <message>
        <source>Angle ± °</source>
        <translation>Úhel ± °</translation>
    </message>
    <message>
        <source>Across ± px</source>
        <translation>Napříč ± px</translation>
    </message>
    <message>
        <source>Hue ± %</source>
        <translation>Odstín ± %</translation>
    </message>
    <message>
        <source>Lightness ± %</source>
        <translation>Světlost ± %</translation>
    </message>
    <message>
        <source>Vary</source>
        <translation>Rozptyl</translation>
    </message>
    <message>
        <source>The font of the glyphs laid from now on.</source>
        <translation>Písmo znaků, které se budou klást od teď.</translation>
    </message>
    <message>
        <source>The glyphs&apos; size, in points; a change sets the kerning to a third of the font&apos;s height.</source>
        <translation>Velikost znaků v bodech; změna nastaví rozestup na třetinu výšky písma.</translation>
    </message>
    <message>
        <source>The glyphs&apos; colour; click to choose another.</source>
        <translation>Barva znaků; kliknutím zvolíte jinou.</translation>
    </message>
    <message>
        <source>The distance between the anchors of neighbouring glyphs, in pixels; in the Kerning spacing only.</source>
        <translation>Vzdálenost mezi kotvami sousedních znaků v pixelech; jen při rozestupu Kerning.</translation>
    </message>
    <message>
        <source>Every glyph in the font colour.</source>
        <translation>Každý znak v barvě písma.</translation>
    </message>
    <message>
        <source>Each stroke starts in the font colour, each next glyph 5 steps bluer, carrying over into green.</source>
        <translation>Každý tah začíná v barvě písma, každý další znak je o 5 stupňů modřejší a přechází do zelené.</translation>
    </message>
    <message>
        <source>Every glyph in a colour of its own, drawn at random.</source>
        <translation>Každý znak ve vlastní, náhodně zvolené barvě.</translation>
    </message>
    <message>
        <source>Every glyph at the font size.</source>
        <translation>Každý znak ve velikosti písma.</translation>
    </message>
    <message>
        <source>A stroke starts at seven times the font size and shrinks to it by its seventh glyph.</source>
        <translation>Tah začíná na sedminásobku velikosti písma a do sedmého znaku se na ni zmenší.</translation>
    </message>
    <message>
        <source>Each glyph of a stroke larger than the one before by a tenth of the font size.</source>
        <translation>Každý znak tahu je o desetinu velikosti písma větší než předchozí.</translation>
    </message>
    <message>
        <source>A glyph is laid wherever the pointer is farther than the kerning from the last one.</source>
        <translation>Znak se položí všude, kde je ukazatel od posledního dál, než je rozestup.</translation>
    </message>
    <message>
        <source>The text is laid along the path drawn, letter after letter, as the font spaces it.</source>
        <translation>Text se klade podél nakreslené cesty, písmeno za písmenem, jak je písmo rozmísťuje.</translation>
    </message>
    <message>
        <source>Pixels added between neighbouring letters, below 0 taken away; in the Letters spacing only.</source>
        <translation>Pixely přidané mezi sousední písmena, pod 0 ubrané; jen při rozestupu Písmena.</translation>
    </message>
    <message>
        <source>How far the path lags behind the pointer, smoothing a shaky hand: 0 not at all, %1 by %2 pixels; in the Letters spacing only.</source>
        <translation>Jak daleko cesta zaostává za ukazatelem a vyhlazuje roztřesenou ruku: 0 vůbec, %1 o %2 pixelů; jen při rozestupu Písmena.</translation>
    </message>
    <message>
        <source>The text is laid over and over and stays in the box; without it each character laid is taken from the box, and &quot;*&quot; is laid once it is empty.</source>
        <translation>Text se klade znovu a znovu a zůstává v poli; bez toho se každý položený znak z pole odebere, a když je prázdné, klade se „*“.</translation>
    </message>
    <message>
        <source>How the response bends, from -100 to 100: below 0 a light touch already gives much, above 0 it takes a firm one.</source>
        <translation>Jak se odezva ohýbá, od -100 do 100: pod 0 dá hodně už lehký dotek, nad 0 je třeba pevný.</translation>
    </message>
    <message>
        <source>What the glyphs&apos; size follows: the pen&apos;s pressure, the pointer&apos;s speed or the pen&apos;s tilt.</source>
        <translation>Čím se řídí velikost znaků: tlakem pera, rychlostí ukazatele nebo náklonem pera.</translation>
    </message>
    <message>
        <source>What the glyphs&apos; opacity follows: the pen&apos;s pressure, the pointer&apos;s speed or the pen&apos;s tilt.</source>
        <translation>Čím se řídí krytí znaků: tlakem pera, rychlostí ukazatele nebo náklonem pera.</translation>
    </message>
    <message>
        <source>The glyph&apos;s size where what it follows is lowest, in percent of the font size.</source>
        <translation>Velikost znaku tam, kde je to, čím se řídí, nejnižší, v procentech velikosti písma.</translation>
    </message>
    <message>
        <source>The glyph&apos;s opacity where what it follows is lowest, in percent.</source>
        <translation>Krytí znaku tam, kde je to, čím se řídí, nejnižší, v procentech.</translation>
    </message>
    <message>
        <source>The glyph&apos;s size where what it follows is highest, in percent of the font size.</source>
        <translation>Velikost znaku tam, kde je to, čím se řídí, nejvyšší, v procentech velikosti písma.</translation>
    </message>
    <message>
        <source>The glyph&apos;s opacity where what it follows is highest, in percent.</source>
        <translation>Krytí znaku tam, kde je to, čím se řídí, nejvyšší, v procentech.</translation>
    </message>
    <message>
        <source>The most each glyph&apos;s size varies at random either way, in percent.</source>
        <translation>Nejvíc, o kolik se velikost každého znaku náhodně mění oběma směry, v procentech.</translation>
    </message>
    <message>
        <source>The most each glyph turns at random either way, in degrees.</source>
        <translation>Nejvíc, o kolik se každý znak náhodně natočí oběma směry, ve stupních.</translation>
    </message>
    <message>
        <source>The most each glyph moves at random across the path either way, in pixels.</source>
        <translation>Nejvíc, o kolik se každý znak náhodně posune napříč cestou oběma směry, v pixelech.</translation>
    </message>
    <message>
        <source>The most each glyph&apos;s hue varies at random either way, in percent of a half turn.</source>
        <translation>Nejvíc, o kolik se odstín každého znaku náhodně mění oběma směry, v procentech půlotáčky.</translation>
    </message>
    <message>
        <source>The most each glyph&apos;s lightness varies at random either way, in percent.</source>
        <translation>Nejvíc, o kolik se světlost každého znaku náhodně mění oběma směry, v procentech.</translation>
    </message>
</context>
<context>
    <name>Zandrel::FormText</name>
    <message>
        <source>Text</source>
        <translation>Text</translation>
    </message>
</context>
<context>
    <name>Zandrel::RecoveryDialog</name>
    <message>
        <source>Zandrel</source>
        <translation>Zandrel</translation>
    </message>
    <message>
        <source>Zandrel ended without saving these pictures. Recover the one you choose?</source>
        <translation>Zandrel skončil, aniž by uložil tyto obrázky. Obnovit ten, který vyberete?</translation>
    </message>
    <message>
        <source>%1 (%2)</source>
        <translation>%1 (%2)</translation>
    </message>
    <message>
        <source>Recover</source>
        <translation>Obnovit</translation>
    </message>
    <message>
        <source>Discard All</source>
        <translation>Zahodit vše</translation>
    </message>
    <message>
        <source>Later</source>
        <translation>Později</translation>
    </message>
</context>
<context>
    <name>Zandrel::ToolWindowDocks</name>
    <message>
        <source>Tool &amp;Windows Docked</source>
        <translation>&amp;Ukotvit nástrojová okna</translation>
    </message>
    <message>
        <source>&amp;Properties</source>
        <translation>&amp;Vlastnosti</translation>
    </message>
    <message>
        <source>&amp;Text</source>
        <translation>&amp;Text</translation>
    </message>
</context>
<context>
    <name>ZipReader</name>
    <message>
        <source>it is damaged or not a ZIP archive (%1).</source>
        <translation>je poškozený nebo to není archiv ZIP (%1).</translation>
    </message>
    <message>
        <source>its directory is missing or damaged</source>
        <translation>jeho adresář chybí nebo je poškozený</translation>
    </message>
    <message>
        <source>it claims %1 entries</source>
        <translation>uvádí %1 položek</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is missing</source>
        <translation>„%1“ chybí</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is damaged</source>
        <translation>„%1“ je poškozený</translation>
    </message>
    <message>
        <source>its &quot;%1&quot; is larger than the %2 MB it may have.</source>
        <translation>jeho „%1“ je větší než %2 MB, které smí mít.</translation>
    </message>
    <message>
        <source>its &quot;%1&quot; is compressed in a way this program does not read.</source>
        <translation>jeho „%1“ je komprimován způsobem, který tento program nečte.</translation>
    </message>
    <message>
        <source>its &quot;%1&quot; is encrypted.</source>
        <translation>jeho „%1“ je zašifrován.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is cut short</source>
        <translation>„%1“ je useknutý</translation>
    </message>
</context>
<context>
    <name>ZipWriter</name>
    <message>
        <source>the archive could not be written (error %1).</source>
        <translation>archiv nelze zapsat (chyba %1).</translation>
    </message>
    <message>
        <source>the archive would be larger than 4 GB.</source>
        <translation>archiv by byl větší než 4 GB.</translation>
    </message>
</context>
<context>
    <name>main</name>
    <message>
        <source>Writes a project&apos;s picture as a PNG file no larger than SIZE × SIZE pixels, as file managers ask a thumbnailer to, and ends; the arguments are then PROJECT PNG SIZE.</source>
        <translation>Zapíše obrázek projektu jako soubor PNG nejvýše SIZE × SIZE pixelů, jak správci souborů žádají náhledovač, a skončí; argumenty jsou pak PROJECT PNG SIZE.</translation>
    </message>
    <message>
        <source>An image, or a project (.zandrel), to open instead of asking for a new canvas.</source>
        <translation>Obrázek nebo projekt (.zandrel), který se otevře místo dotazu na nové plátno.</translation>
    </message>
    <message>
        <source>[picture]</source>
        <translation>[obrázek]</translation>
    </message>
    <message>
        <source>only one picture is opened: %1</source>
        <translation>otevírá se jen jeden obrázek: %1</translation>
    </message>
</context>
</TS>
