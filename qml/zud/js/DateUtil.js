.pragma library
.import "venders/moment-with-locales.min.js" as MomentLibrary

// The date library of the screens, speaking Chinese.
var moment = MomentLibrary.moment;
moment.locale("zh-cn");
