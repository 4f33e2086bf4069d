! What the interoperability programs ucnread and ucnwrite share: their command-line integers, their
! failure message, and the exact listing of a pair of records in the form of 'ucndump --exact'.
module listing
  use, intrinsic :: iso_fortran_env, only: int32, real32, error_unit
  implicit none
  private
  public :: int_argument, fail, itoa, list_pair, open_concentration_file

  character(len=:), allocatable, public :: program_name, usage

contains

  ! Command-line argument n as an integer; a missing or malformed one fails with the usage.
  integer(int32) function int_argument(n)
    integer, intent(in) :: n
    character(len=64) :: text
    integer :: status
    call get_command_argument(n, text, status=status)
    if (status /= 0) call fail('usage: '//usage)
    read (text, *, iostat=status) int_argument
    if (status /= 0) call fail('not an integer: '//trim(text))
  end function int_argument

  function itoa(n) result(text)
    integer, intent(in) :: n
    character(len=:), allocatable :: text
    character(len=16) :: buffer
    write (buffer, '(i0)') n
    text = trim(buffer)
  end function itoa

  subroutine fail(text)
    character(len=*), intent(in) :: text
    write (error_unit, '(a)') program_name//': '//text
    stop 1
  end subroutine fail

  ! Opens a concentration file in the record-framed style (1) with sequential access, or in the raw
  ! style (2) with stream access. Fails with a message when that is not possible.
  integer function open_concentration_file(path, style, status, action) result(unit)
    character(len=*), intent(in) :: path, status, action
    integer(int32), intent(in) :: style
    character(len=10) :: access
    character(len=256) :: message
    integer :: ios
    if (style == 1) then
      access = 'sequential'
    else if (style == 2) then
      access = 'stream'
    else
      call fail('style must be 1 or 2')
    end if
    open (newunit=unit, file=path, form='unformatted', access=trim(access), status=status, &
          action=action, iostat=ios, iomsg=message)
    if (ios /= 0) call fail('cannot open '//path//': '//trim(message))
  end function open_concentration_file

  ! One 'header' line with the eight fields (the real and the label bytes in hexadecimal), then
  ! one 'row' line per row of values, each value as the hexadecimal of its bit pattern.
  subroutine list_pair(out, int1, int2, int3, time_value, label, columns, rows, layer, values)
    integer, intent(in) :: out
    integer(int32), intent(in) :: int1, int2, int3, columns, rows, layer
    real(real32), intent(in) :: time_value
    character(len=16), intent(in) :: label
    real(real32), intent(in) :: values(:, :)
    integer :: i, j, c
    write (out, '(a,3(1x,i0),1x,z8.8,1x,16z2.2,3(1x,i0))') 'header', int1, int2, int3, &
      transfer(time_value, 0_int32), (ichar(label(c:c)), c=1, 16), columns, rows, layer
    do i = 1, size(values, 2)
      write (out, '(a,*(1x,z8.8))') 'row', (transfer(values(j, i), 0_int32), j=1, size(values, 1))
    end do
  end subroutine list_pair

end module listing
