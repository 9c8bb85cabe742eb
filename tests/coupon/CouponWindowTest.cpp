// Coupon window tests follow.
