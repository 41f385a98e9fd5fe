# Every picture of the images tree with its pixel sizes: the plain file, then the @2x file where
# one exists. A few @2x files are not exactly twice the plain size; the picture is centred on them.

# Brand pictures.
zud_image(logo 70 22 140 44)
zud_image(minilogo 42 37)
zud_image(feedback 327 481)
zud_image(login/default 620 180)

# Login window.
foreach(state "" -hovered -actived)
  zud_image(login/close${state} 18 18)
  zud_image(login/minimum${state} 18 18)
endforeach()
zud_image(login/arrow-down 14 7)
zud_image(login/arrow-up 14 7)
zud_image(login/delete 17 16)
foreach(state "" -disabled)
  zud_image(login/qq${state} 21 20)
  zud_image(login/wechat${state} 21 20)
endforeach()

# Theme images with two resolutions.
foreach(state "" Hover Press)
  zud_image(themes/light/Close${state} 34 34 68 68)
  zud_image(themes/light/MiniClose${state} 20 20 40 40)
  zud_image(themes/light/Minimize${state} 34 34 68 68)
  zud_image(themes/light/Maximize${state} 34 34 68 68)
  zud_image(themes/light/Restore${state} 34 34 68 68)
endforeach()
foreach(name BackArrow BackArrowHover BackArrowNull)
  zud_image(themes/light/${name} 30 22 62 44)
endforeach()
zud_image(themes/light/BackItemBackground 52 22 104 44)
zud_image(themes/light/BackItemDropdown 22 22 42 44)
foreach(name Search SearchHover Timer TimerHover Network NetworkHover NetworkOffline
    NetworkOfflineHover)
  zud_image(themes/light/${name} 24 24 48 48)
endforeach()
foreach(name ZiXuan ZiXuanNoActivate RecentRead RecentReadNoActivate)
  zud_image(themes/light/${name} 12 12 24 24)
endforeach()
foreach(name AddMyStocks RemoveMyStocks BottomHide LeftHide RightHide List EntrustIcon)
  zud_image(themes/light/${name} 20 18 40 36)
endforeach()
zud_image(themes/light/DxSpiritSet 16 16 32 32)

# Theme images with one resolution only.
zud_image(themes/light/IndicatorClose 16 16)
zud_image(themes/light/IndicatorCloseHover 16 16)
foreach(name Right Dropdown Selected ScrollBarUp ScrollBarDown ScrollBarLeft ScrollBarRight)
  zud_image(themes/light/${name} 12 12)
endforeach()
zud_image(themes/light/Up 6 6)
zud_image(themes/light/Down 6 6)
