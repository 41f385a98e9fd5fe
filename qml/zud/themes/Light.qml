pragma Singleton
import QtQuick 2.0
import "../core/common"

// The light look of the screens: every colour, font, size and theme image, by name. Names stay as
// the screens spell them, slips included (keyboardSpriteBoderColor, popMenuScollIndicatorColor,
// statusbarIndexPersentWidth, stockTableNomalColumnWidth). A value written as another property's
// name follows that property.
QtObject {
    id: theme
    objectName: "lightTheme"

    // General palette and fonts
    property string fontFamily: Qt.platform.os === "osx" ? "Hiragino Sans GB" : "Microsoft YaHei"
    property int fontSize: 14
    property int fontWeight: Font.Normal
    property color backgroundColor: "white"
    property color textColor: "#222222"
    property color borderColor: "#aec1da"
    property color redColor: "#ee2c2c"
    property color greenColor: "#1ca049"
    property color normalColor: "#9aa4ad"
    property color volColor: "#3e6ac5"
    property color blueColor: "#3e6ac5"
    property color orangeColor: "#ff8800"
    property color hintTextColor: "#999999"

    // Tool bar and window frame
    property color toolbarColor: "#294683"
    property color toolbarButtonTextColor: backgroundColor
    property color toolbarButtonHoverColor: "#4A6FBE"
    property color toolbarButtonCheckedColor: backgroundColor
    property color toolbarButtonCheckedTextColor: toolbarColor
    property int toolbarHeight: 34
    property int toolbarMiniHeight: 20
    property int toolbarBackItemRectWidth: 70
    property int toolbarBackItemButtonWidth: 50
    property int toolbarBackItemButtonHeight: 22
    property int toolbarMenuButtonWidth: 56
    property int toolbarMenuButtonHeight: 22
    property int toolbarControlButtonHeight: toolbarHeight
    property int toolbarControlButtonWidth: toolbarHeight
    property int toolbarLogoWidth: 70
    property int toolbarLogoHeight: 22

    // Scroll bars
    property color scrollbarSliderColor: "#aec1da"
    property color scrollbarSliderBorderColor: "#aec1da"
    property color scrollbarBackgroundColor: "#e7e7ec"
    property int scrollbarSize: 10
    property int tableScrollbarSize: 12

    // Quick-search popup
    property color keyboardSpriteBoderColor: "#9fbde4"
    property color keyboardSpriteInputBackgroundColor: "#f6f6f6"
    property color keyboardSpriteCodeColor: "#1677d3"
    property color keyboardSpriteHighlightColor: "#dde9f8"
    property color keyboardSpriteSeparatorLineColor: "#c7c7cb"
    property int keyboardSpriteWidth: 302
    property int keyboardSpriteHeight: 370
    property int keyboardSpriteInputHeight: 26

    // Red dot
    property color redDotColor: "red"
    property int redDotSize: 4
    property int redDotSpacing: 1

    // Pop-up menu
    property color popMenuBorderColor: "#6693cd"
    property color popMenuSeparatorColor: "#dde9f8"
    property color popMenuScollIndicatorColor: "#dde9f8"
    property color popMenuItemSelectedColor: "#ecf2ff"
    property color popMenuCheckableStyleColor: "#dde9f8"

    // Order-entry setup
    property color tradeButtonBorderColor: "#d3d9e6"
    property color tradeButtonColor: "#e7eefc"
    property color tradeButtonTextColor: "black"
    property color tradeButtonCheckedColor: "#e9e9e9"
    property color tradeButtonCheckedBorderColor: "#d8d8d8"
    property color tradeButtonHoverColor: "#f6e9c9"
    property color tradeButtonHoverBorderColor: "#e1d3b4"
    property color tradeItemColor: "#dde9f8"
    property color tradeItemHoverColor: "#ecf4ff"
    property int tradeButtonWidth: 84
    property int tradeButtonHeight: 30
    property int tradeSpace: 10
    property int tradeButtonRadius: 3
    property int tradeItemHeight: 30
    property int tradeItemDefaultWidth: 88

    // Portfolio row drag
    property color selfStockDragLineColor: "#90a0f2"
    property color selfStockDragItemColor: "#e0eafe"

    // Short-line alert feed
    property color dxspiritButtonBarBackgroundColor: "#f0f0f5"
    property color dxspiritButtonBarBorderColor: "#aec1da"
    property color dxspiritButtonBarTextColor: "#7f8c98"
    property color dxspiritButtonBarCheckedTextColor: "#222222"
    property color dxspiritDialogListBackgroundColor: "#f3f3f3"
    property color dxspiritDialogListCheckBoxCheckedColor: "#294683"
    property color dxspiritDialogListScrollBarColor: "#e5e5e5"
    property color dxspiritDialogListSliderColor: "#e6e6e6"
    property color dxspiritDialogButtonColor: "#294683"
    property color dxspiritDialogButtonTextColor: "#ffffff"
    property color dxspiritUpColor: "#d90b15"
    property color dxspiritDownColor: "#1ca049"
    property color dxspiritDdColor: "#ffa302"
    property color dxspiritJgUpColor: "#dc5fdc"
    property color dxspiritJgDownColor: "#857400"

    // Finance list
    property color financeDigitColor: "#1677d3"
    property color financeTextColor: "#666666"
    property color financeRowSelectedColor: "#ecf2ff"

    // List navigation bars
    property int stockTableNavigationButtonWidth: 186
    property color stockTableNavigationButtonTextColor: "#294683"
    property color stockTableNavigationBackGroundColor: "#dde9f8"
    property int stockTableNavigationHeight: 30
    property int newsNavigationButtonWidth: stockTableNavigationButtonWidth
    property color newsNavigationButtonTextColor: stockTableNavigationButtonTextColor

    // Status bar
    property int statusbarHeight: 30
    property int statusbarIndexNameWidth: 65
    property int statusbarIndexValueWidth: Qt.platform.os === "osx" ? 85 : 70
    property int statusbarIndexDiffWidth: Qt.platform.os === "osx" ? 65 : 60
    property int statusbarIndexPersentWidth: Qt.platform.os === "osx" ? 65 : 60
    property int statusbarIndexAmountWidth: Qt.platform.os === "osx" ? 80 : 75
    property int statusbarButtonWidth: 30
    property int statusbarTimerWidth: Qt.platform.os === "osx" ? 80 : 72
    property int statusbarPopRectWidth: 300
    property int statusbarPopRectHeight: 200

    // Drop-down mark
    property int dropdownImageSize: 10

    // Right side bar
    property int rightSideBarComponentMargin: 8
    property int rightSideBarComponentRowSpacing: 0
    property int rightSideBarComponentRowHeight: 21
    property color rightSideBarHighLight: "#ecf2ff"
    property color rightSideBarLabelColor: "#666666"
    property int rightSideBarTextFontSize: fontSize
    property int rightSideBarTextFontWeight: fontWeight
    property string rightSideBarTextFontFamily: fontFamily
    property color rightSideBarTextColor: textColor
    property color rightSideBarUpColor: redColor
    property color rightSideBarDownColor: greenColor
    property color rightSideBarVolumeColor: volColor
    property int rightSideBarTitleLeftMargin: rightSideBarComponentMargin
    property int rightSideBarTitleRightMargin: rightSideBarTitleLeftMargin
    property int rightSideBarTitleTopMargin: 5
    property int rightSideBarTitleBottomMargin: rightSideBarTitleTopMargin
    property int rightSideBarTitleRowSpacing: Qt.platform.os === "osx" ? 8 : 3
    property int rightSideBarTitleColumnSpacing: rightSideBarComponentMargin
    property color rightSideBarNameColor: rightSideBarTextColor
    property int rightSideBarNameFontSize: 18
    property int rightSideBarNameFontWeight: Font.Medium
    property string rightSideBarNameFontFamily: rightSideBarTextFontFamily
    property color rightSideBarCodeColor: rightSideBarTextColor
    property int rightSideBarCodeFontSize: 16
    property int rightSideBarCodeFontWeight: Font.Medium
    property string rightSideBarCodeFontFamily: rightSideBarTextFontFamily
    property color rightSideBarPriceColor: normalColor
    property color rightSideBarPriceUpColor: rightSideBarUpColor
    property color rightSideBarPriceDownColor: rightSideBarDownColor
    property int rightSideBarPriceFontSize: 22
    property int rightSideBarPriceFontWeight: Font.Medium
    property string rightSideBarPriceFontFamily: rightSideBarTextFontFamily
    property color rightSideBarUpDownColor: normalColor
    property color rightSideBarUpDownUpColor: rightSideBarUpColor
    property color rightSideBarUpDownDownColor: rightSideBarDownColor
    property int rightSideBarUpDownFontSize: 12
    property int rightSideBarUpDownFontWeight: rightSideBarTextFontWeight
    property string rightSideBarUpDownFontFamily: rightSideBarTextFontFamily
    property color rightSideBarRatioColor: normalColor
    property color rightSideBarRatioUpColor: rightSideBarUpColor
    property color rightSideBarRatioDownColor: rightSideBarDownColor
    property int rightSideBarRatioFontSize: 12
    property int rightSideBarRatioFontWeight: rightSideBarTextFontWeight
    property string rightSideBarRatioFontFamily: rightSideBarTextFontFamily
    property color rightSideBarMarkColor: "#ff8800"
    property int rightSideBarMarkFontSize: 14
    property int rightSideBarMarkFontWeight: rightSideBarTextFontWeight
    property string rightSideBarMarkFontFamily: rightSideBarTextFontFamily
    property int rightSideBarMarkWidth: 18
    property int rightSideBarMarkHeight: rightSideBarMarkWidth
    property color rightSideBarBorderColor: borderColor
    property int rightSideBarMiniChartHeight: 240

    // Order book
    property color buySellLabelColor: rightSideBarLabelColor
    property int buySellLabelFontSize: rightSideBarTextFontSize
    property int buySellLabelFontWeight: rightSideBarTextFontWeight
    property string buySellLabelFontFamily: rightSideBarTextFontFamily
    property color buySellPriceColor: normalColor
    property color buySellPriceUpColor: rightSideBarUpColor
    property color buySellPriceDownColor: rightSideBarDownColor
    property int buySellPriceFontSize: rightSideBarTextFontSize
    property int buySellPriceFontWeight: rightSideBarTextFontWeight
    property string buySellPriceFontFamily: rightSideBarTextFontFamily
    property color buySellVolumeColor: rightSideBarVolumeColor
    property int buySellVolumeFontSize: rightSideBarTextFontSize
    property int buySellVolumeFontWeight: rightSideBarTextFontWeight
    property string buySellVolumeFontFamily: rightSideBarTextFontFamily
    property color buySellChangeColor: normalColor
    property color buySellChangeUpColor: rightSideBarUpColor
    property color buySellChangeDownColor: rightSideBarDownColor
    property int buySellChangeFontSize: 10
    property int buySellChangeFontWeight: rightSideBarTextFontWeight
    property string buySellChangeFontFamily: rightSideBarTextFontFamily
    property int buySellComponentRowLeftMargin: rightSideBarComponentMargin
    property int buySellComponentRowRightMargin: rightSideBarComponentMargin
    property real buySellComponentRowTopMargin: rightSideBarComponentRowSpacing / 2
    property real buySellComponentRowBottomMargin: buySellComponentRowTopMargin
    property int buySellComponentRowHeight: rightSideBarComponentRowHeight
    property int buySellLabelPreferredWidth: -1
    property int buySellPricePreferredWidth: 80
    property int buySellVolumePreferredWidth: 80
    property int buySellChangePreferredWidth: 40

    // Quote field grid
    property color dynaLabelColor: rightSideBarLabelColor
    property int dynaLabelFontSize: rightSideBarTextFontSize
    property int dynaLabelFontWeight: rightSideBarTextFontWeight
    property string dynaLabelFontFamily: rightSideBarTextFontFamily
    property int dynaLabelPreferredWidth: 30
    property int dynaValuePreferredWidth: 60
    property color dynaComponentColor: normalColor
    property color dynaComponentUpColor: rightSideBarUpColor
    property color dynaComponentDownColor: rightSideBarDownColor
    property int dynaComponentFontSize: rightSideBarTextFontSize
    property int dynaComponentFontWeight: rightSideBarTextFontWeight
    property string dynaComponentFontFamily: rightSideBarTextFontFamily
    property color dynaComponentDynaColor: orangeColor
    property color dynaComponentFixColor: volColor
    property int dynaComponentLeftMargin: rightSideBarComponentMargin
    property int dynaComponentRightMargin: rightSideBarComponentMargin
    property int dynaComponentTopMargin: 0
    property int dynaComponentBottomMargin: 0
    property int dynaComponentRowSpace: rightSideBarComponentRowSpacing
    property int dynaComponentColumnSpace: 4
    property int dynaComponentRowPreferredHeight: rightSideBarComponentRowHeight

    // Tick lists
    property color tickLabelColor: rightSideBarLabelColor
    property int tickLabelFontSize: rightSideBarTextFontSize
    property int tickLabelFontWeight: rightSideBarTextFontWeight
    property string tickLabelFontFamily: rightSideBarTextFontFamily
    property int tickLabelPreferredWidth: 40
    property color tickPriceColor: normalColor
    property color tickPriceUpColor: rightSideBarUpColor
    property color tickPriceDownColor: rightSideBarDownColor
    property int tickPriceFontSize: rightSideBarTextFontSize
    property int tickPriceFontWeight: rightSideBarTextFontWeight
    property string tickPriceFontFamily: rightSideBarTextFontFamily
    property int tickPricePreferredWidth: 70
    property color tickVolumeColor: normalColor
    property color tickVolumeUpColor: rightSideBarUpColor
    property color tickVolumeDownColor: rightSideBarDownColor
    property int tickVolumeFontSize: rightSideBarTextFontSize
    property int tickVolumeFontWeight: rightSideBarTextFontWeight
    property string tickVolumeFontFamily: rightSideBarTextFontFamily
    property int tickVolumePreferredWidth: 60
    property color tickChangeColor: rightSideBarVolumeColor
    property int tickChangeFontSize: rightSideBarTextFontSize
    property int tickChangeFontWeight: rightSideBarTextFontWeight
    property string tickChangeFontFamily: rightSideBarTextFontFamily
    property int tickChangePreferredWidth: 40
    property int tickRowLeftMargin: rightSideBarComponentMargin
    property int tickRowRightMargin: rightSideBarComponentMargin
    property real tickRowTopMargin: rightSideBarComponentRowSpacing / 2
    property real tickRowBottomMargin: buySellComponentRowTopMargin
    property int tickRowHeight: 24

    // Tables
    property color stockTableHeadBackGroundColor: "#f3f8ff"
    property int stockTableRowHeight: 30
    property int stockTableHeadHeight: 30
    property int stockTableScrollSpeed: 30
    property int stockTableNomalColumnWidth: 100
    property int stockTableSmallColumnWidth: 50
    property color stockTableBackGroundColor: "white"
    property color stockTableBorderColor: "#bdc3c7"
    property color stockTableRowSelectColor: "#cfe2f3"
    property color stockTableRowNoSelectColor: "transparent"
    property color stockTableFontDefaultColor: "#222222"
    property color stockTableChildRowBackGroundColor: "#e6f0ff"
    property color stockTableRowChangeBackGroundColor: "#EEEE00"

    // Left quote list
    property color stockListNavigationBackGroundColor: "#dde9f8"
    property int stockListRowHeight: 54
    property int stockListFontRightMargin: 10
    property int stockListFontLeftMargin: 10
    property int stockListFontTopMargin: 5
    property color stockListRowSelectColor: "#dce5fa"
    property color stockListRowOddColor: "#f6f7f7"
    property color stockListRowEvenColor: "#ffffff"
    property color stockListFontDefaultColor: "#222222"
    property color stockListRowHoverColor: "#ecf2ff"

    // News window
    property int newsWindowUpMargin: 30
    property int newsWindowRightMargin: 30
    property int newsWindowBottomMargin: 0
    property int newsWindowLeftMargin: 30
    property string newsTitleFontFamily: fontFamily
    property int newsTitleFontSize: 24
    property int newsTitleFontWeight: Font.Medium
    property color newsTitleColor: textColor
    property int newsTitleUpMargin: 0
    property int newsTitleRightMargin: 0
    property int newsTitleBottomMargin: 50
    property int newsTitleLeftMargin: 0
    property string newsSourceFontFamily: fontFamily
    property int newsSourceFontSize: fontSize
    property int newsSourceFontWeight: fontWeight
    property color newsSourceColor: textColor
    property int newsSourceUpMargin: 0
    property int newsSourceRightMargin: 10
    property int newsSourceBottomMargin: 0
    property int newsSourceLeftMargin: 0
    property string newsDateFontFamily: fontFamily
    property int newsDateFontSize: fontSize
    property int newsDateFontWeight: fontWeight
    property color newsDateColor: textColor
    property int newsDateUpMargin: 0
    property int newsDateRightMargin: 0
    property int newsDateBottomMargin: 0
    property int newsDateLeftMargin: 0
    property string newsContentFontFamily: fontFamily
    property int newsContentFontSize: fontSize
    property int newsContentFontWeight: fontWeight
    property color newsContentColor: textColor
    property int newsContentUpMargin: 35
    property int newsContentRightMargin: 0
    property int newsContentBottomMargin: 0
    property int newsContentLeftMargin: 0

    // Panel
    property color panelHeaderBackgroundColor: "#dde9f8"
    property color panelBorderColor: borderColor
    property int panelHeaderHeight: 30
    property color panelContentBackgroundColor: backgroundColor

    // Tab bar
    property color tabBarBackgroundColor: "#f0f0f5"
    property color tabBarTabColor: "transparent"
    property color tabBarTabTextColor: textColor
    property color tabBarTabHoveredColor: "#aec1da"
    property color tabBarTabHoveredTextColor: "#ffffff"
    property color tabBarTabCheckedColor: tabBarTabHoveredColor
    property color tabBarTabCheckedTextColor: tabBarTabHoveredTextColor
    property color tabBarTabBorderColor: borderColor
    property int tabBarTabBorderWidth: 1
    property int tabBarTabWidth: 60
    property int tabBarTabPadding: 10

    // Tab panel
    property color tabPanelTabColor: "transparent"
    property color tabPanelTabTextColor: textColor
    property color tabPanelTabHoveredColor: backgroundColor
    property color tabPanelTabHoveredTextColor: volColor
    property color tabPanelTabCheckedColor: tabPanelTabHoveredColor
    property color tabPanelTabCheckedTextColor: tabPanelTabHoveredTextColor
    property color tabPanelTabBorderColor: borderColor
    property int tabPanelTabWidth: 84

    // Panel button
    property color panelButtonColor: "transparent"
    property color panelButtonTextColor: "#294683"
    property color panelButtonBorderColor: panelButtonColor
    property color panelButtonHoveredColor: "#edf5ff"
    property color panelButtonHoveredTextColor: panelButtonTextColor
    property color panelButtonHoveredBorderColor: "#aec1da"
    property color panelButtonCheckedColor: backgroundColor
    property color panelButtonCheckedTextColor: textColor
    property color panelButtonCheckedBorderColor: "#294683"
    property int panelButtonBorderWidth: 1
    property int panelButtonBorderRadius: 2
    property int panelButtonLeftPadding: 10
    property int panelButtonRightPadding: panelButtonLeftPadding
    property int panelButtonTopMargin: 2
    property int panelButtonBottomMargin: panelButtonTopMargin
    property int panelButtonMenuMinWidth: 100

    // Indicator tag
    property color indicatorBackgroundColor: "#dde9f8"
    property color indicatorBorderColor: "#294683"
    property color indicatorTextColor: "#294683"
    property int indicatorMargin: 5
    property int indicatorRadius: 3
    property int indicatorTextTopPadding: 4
    property int indicatorTextBottomPadding: indicatorTextTopPadding
    property int indicatorTextLeftPadding: 6
    property int indicatorTextRightPadding: indicatorTextLeftPadding

    // Charts
    property int chartFontSize: 13
    property string chartFontFamily: fontFamily
    property color chartUpColor: redColor
    property color chartDownColor: greenColor
    property color chartTextColor: textColor
    property int chartDefaultLineWidth: 1
    property int chartGridLineWidth: chartDefaultLineWidth
    property color chartGridLineColor: "#eeeeee"
    property color chartTickColor: chartTextColor
    property string chartTickFontFamily: chartFontFamily
    property int chartTickFontSize: chartFontSize
    property color chartTopBackgroundColor: "#f0f0f5"
    property color chartTopBorderColor: borderColor
    property int chartTopHeight: 22
    property int chartCrossLineWidth: chartDefaultLineWidth
    property color chartCrossLineColor: "#294683"
    property color chartCrossLineLabelColor: "#3e6ac5"
    property color chartCrossLineLabelTextColor: "#ffffff"
    property string chartCrossLineLabelFontFamily: chartTickFontFamily
    property int chartCrossLineLabelFontSize: chartTickFontSize
    property color chartTooltipBorderColor: borderColor
    property color maChartMA5Color: "#222222"
    property color maChartMA10Color: "#ff8802"
    property color maChartMA20Color: "#d3141a"
    property color maChartMA30Color: "#4ca92a"
    property color maChartMA60Color: "#3e6ac5"
    property color maChartMA120Color: "#e66de6"
    property color macdChartDEAColor: "#ff8802"
    property color macdChartDIFFColor: "#3e6ac5"
    property color kdjChartKColor: "#222222"
    property color kdjChartDColor: "#ff8802"
    property color kdjChartJColor: "#e66de6"
    property color rsiChart1Color: "#222222"
    property color rsiChart2Color: "#ff8802"
    property color rsiChart3Color: "#e66de6"
    property color ddxChart1Color: "#ff8802"
    property color ddxChart2Color: "#e66de6"
    property color ddxChart3Color: "#4ca92a"
    property color ddyChart1Color: "#ff8802"
    property color ddyChart2Color: "#e66de6"
    property color ddyChart3Color: "#4ca92a"
    property color tsChartUpNumberColor: "#ff00ff"
    property color tsChartDownNumberColor: "#00aeff"
    property color tsChartUpLineColor: tsChartUpNumberColor
    property color tsChartDownLineColor: tsChartDownNumberColor
    property color tsChartBuySignalColor: tsChartUpNumberColor
    property color tsChartSellSignalColor: tsChartDownNumberColor

    // Images. Addresses of two-size images carry imageSuffix; the single-size ones always end
    // in ".png". Addresses resolve against this file, which places them in the images tree;
    // logoPath and entrustIconPath stay unresolved for the screens that resolve them.
    // The suffix is the one of the screen at creation: Component.onCompleted keeps it.
    property string imageSuffix: Qt.application.screens.length > 0
                                 && Qt.application.screens[0].devicePixelRatio >= 2 ? "@2x.png" : ".png"
    property string imagePath: "/zud/images/themes/light/"
    property string logoPath: "/zud/images/logo" + imageSuffix
    property string entrustIconPath: imagePath + "EntrustIcon" + imageSuffix
    property url backItemBackground: imagePath + "BackItemBackground" + imageSuffix
    property url rightImage: imagePath + "Right.png"
    property url upImage: imagePath + "Up.png"
    property url downImage: imagePath + "Down.png"
    property url selectedImage: imagePath + "Selected.png"
    property url dropdownImage: imagePath + "Dropdown.png"
    property url scrollBarUpImage: imagePath + "ScrollBarUp.png"
    property url scrollBarDownImage: imagePath + "ScrollBarDown.png"
    property url scrollBarLeftImage: imagePath + "ScrollBarLeft.png"
    property url scrollBarRightImage: imagePath + "ScrollBarRight.png"

    // Icons: an empty hover or press address shows the default picture in that state.
    property IconResource iconClose: IconResource {
        defaultIcon: theme.imagePath + "Close" + theme.imageSuffix
        hoverIcon: theme.imagePath + "CloseHover" + theme.imageSuffix
        pressIcon: theme.imagePath + "ClosePress" + theme.imageSuffix
    }
    property IconResource iconMiniClose: IconResource {
        defaultIcon: theme.imagePath + "MiniClose" + theme.imageSuffix
        hoverIcon: theme.imagePath + "MiniCloseHover" + theme.imageSuffix
        pressIcon: theme.imagePath + "MiniClosePress" + theme.imageSuffix
    }
    property IconResource iconMinimize: IconResource {
        defaultIcon: theme.imagePath + "Minimize" + theme.imageSuffix
        hoverIcon: theme.imagePath + "MinimizeHover" + theme.imageSuffix
        pressIcon: theme.imagePath + "MinimizePress" + theme.imageSuffix
    }
    property IconResource iconMaximize: IconResource {
        defaultIcon: theme.imagePath + "Maximize" + theme.imageSuffix
        hoverIcon: theme.imagePath + "MaximizeHover" + theme.imageSuffix
        pressIcon: theme.imagePath + "MaximizePress" + theme.imageSuffix
    }
    property IconResource iconRestore: IconResource {
        defaultIcon: theme.imagePath + "Restore" + theme.imageSuffix
        hoverIcon: theme.imagePath + "RestoreHover" + theme.imageSuffix
        pressIcon: theme.imagePath + "RestorePress" + theme.imageSuffix
    }
    property IconResource iconBottomHide: IconResource {
        defaultIcon: theme.imagePath + "BottomHide" + theme.imageSuffix
    }
    property IconResource iconDxSpiritSet: IconResource {
        defaultIcon: theme.imagePath + "DxSpiritSet" + theme.imageSuffix
        hoverIcon: ""
        pressIcon: ""
    }
    property IconResource iconZiXuan: IconResource {
        defaultIcon: theme.imagePath + "ZiXuan" + theme.imageSuffix
        hoverIcon: ""
        pressIcon: ""
    }
    property IconResource iconZiXuanNoActivate: IconResource {
        defaultIcon: theme.imagePath + "ZiXuanNoActivate" + theme.imageSuffix
        hoverIcon: ""
        pressIcon: ""
    }
    property IconResource iconRecentRead: IconResource {
        defaultIcon: theme.imagePath + "RecentRead" + theme.imageSuffix
        hoverIcon: ""
        pressIcon: ""
    }
    property IconResource iconRecentReadNoActivate: IconResource {
        defaultIcon: theme.imagePath + "RecentReadNoActivate" + theme.imageSuffix
        hoverIcon: ""
        pressIcon: ""
    }
    property IconResource iconEntrust: IconResource {
        defaultIcon: theme.imagePath + "EntrustIcon" + theme.imageSuffix
        hoverIcon: ""
        pressIcon: ""
    }
    property IconResource iconTimer: IconResource {
        defaultIcon: theme.imagePath + "Timer" + theme.imageSuffix
        hoverIcon: ""
        pressIcon: ""
    }
    property IconResource iconNetwork: IconResource {
        defaultIcon: theme.imagePath + "Network" + theme.imageSuffix
        hoverIcon: theme.imagePath + "NetworkHover" + theme.imageSuffix
        pressIcon: theme.imagePath + "NetworkHover" + theme.imageSuffix
    }
    property IconResource iconNetworkOffline: IconResource {
        defaultIcon: theme.imagePath + "NetworkOffline" + theme.imageSuffix
        hoverIcon: theme.imagePath + "NetworkOfflineHover" + theme.imageSuffix
        pressIcon: theme.imagePath + "NetworkOfflineHover" + theme.imageSuffix
    }
    property IconResource iconSearch: IconResource {
        defaultIcon: theme.imagePath + "Search" + theme.imageSuffix
        hoverIcon: theme.imagePath + "SearchHover" + theme.imageSuffix
        pressIcon: ""
    }
    property IconResource iconBackArrow: IconResource {
        defaultIcon: theme.imagePath + "BackArrow" + theme.imageSuffix
        hoverIcon: theme.imagePath + "BackArrowHover" + theme.imageSuffix
        pressIcon: theme.imagePath + "BackArrow" + theme.imageSuffix
    }
    property IconResource iconBackArrowNull: IconResource {
        defaultIcon: theme.imagePath + "BackArrowNull" + theme.imageSuffix
        hoverIcon: theme.imagePath + "BackArrowNull" + theme.imageSuffix
        pressIcon: theme.imagePath + "BackArrowNull" + theme.imageSuffix
    }
    property IconResource iconBackItemDropdown: IconResource {
        defaultIcon: theme.imagePath + "BackItemDropdown" + theme.imageSuffix
        hoverIcon: ""
        pressIcon: ""
    }
    property IconResource iconRightHide: IconResource {
        defaultIcon: theme.imagePath + "RightHide" + theme.imageSuffix
        hoverIcon: ""
        pressIcon: ""
    }
    property IconResource iconLeftHide: IconResource {
        defaultIcon: theme.imagePath + "LeftHide" + theme.imageSuffix
    }
    property IconResource iconList: IconResource {
        defaultIcon: theme.imagePath + "List" + theme.imageSuffix
        hoverIcon: ""
        pressIcon: ""
    }
    property IconResource iconAddMyStocks: IconResource {
        defaultIcon: theme.imagePath + "AddMyStocks" + theme.imageSuffix
    }
    property IconResource iconRemoveMyStocks: IconResource {
        defaultIcon: theme.imagePath + "RemoveMyStocks" + theme.imageSuffix
    }
    property IconResource iconIndicatorClose: IconResource {
        defaultIcon: theme.imagePath + "IndicatorClose.png"
        hoverIcon: theme.imagePath + "IndicatorCloseHover.png"
    }

    // Assigning the suffix to itself drops its binding: the screen it was taken from stays.
    Component.onCompleted: imageSuffix = imageSuffix
}
