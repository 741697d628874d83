// The slider.
